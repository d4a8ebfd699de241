/*
 * Checks message cards, and the list that holds them, over a chat engine filled with hand-written
 * JSON. Messages go into the engine first, because a card is built from the engine, a message
 * index and a view state. The checks then find child widgets by object name or button text, so
 * renaming either breaks them. The later tests measure expert panes: first in a lone card at fixed
 * widths, then in a shown list while pushed events lengthen the answers.
 */
#include "components/chat/answer_body.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"

#include "in_sight.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Matches the whole text and gives null when no button has it. Some tests rely on that null to
// show that a button is absent, so a changed caption would let them pass wrongly.
QPushButton* cardButton(const MessageCard& card, const QString& text)
{
    for (auto* button : card.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Googletest builds a new fixture for each test, so every test starts with its own engine and no
// messages from another.
class MessageCardTest : public ::testing::Test {
protected:
    void show(std::vector<Json> messages) { engine.setMessages(std::move(messages)); }

    ChatEngine engine{workspaceChatConfig()};
};

} // namespace

TEST(MessageCardRules, ActionBarRule)
{
    struct BarRow {
        bool answering, last, hovered, question, editing, visible;
    };
    // Together the rows describe one rule: the bar shows when no answer is running and the card is
    // either the last one, or hovered and not a question in edit.
    const BarRow rows[] = {
        {true, true, true, false, false, false}, // never while answering
        {false, true, false, false, false, true}, // the last card after a reply
        {false, false, true, false, false, true}, // hover
        {false, false, false, false, false, false},
        {false, false, true, true, true, false}, // a question in edit ignores hover
        {false, true, false, true, true, true}, // ... but shows as the last card
    };
    for (const auto& r : rows)
        EXPECT_EQ(chat_card::actionBarVisible(r.answering, r.last, r.hovered, r.question, r.editing), r.visible);
}

TEST_F(MessageCardTest, AnswerShowsFailureAndRegenerateNeedsAQuestionBefore)
{
    // The first answer has an empty content object and no question before it. The last has text
    // and follows a question, so the two cards differ in both respects under test.
    show({Json{{"id", "1"}, {"role", "assistant"}, {"content", Json::object()}},
        Json{{"id", "2"}, {"role", "user"}, {"content", {{"content", "问"}}}, {"level_ids", "3"}},
        Json{{"id", "3"}, {"role", "assistant"}, {"content", {{"content", "答"}}}}});
    MessageCard first(engine, 0, {});
    auto* failed = first.findChild<QLabel*>(QStringLiteral("answerFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), QStringLiteral("生成失败，请重新生成"));
    // The button exists but is disabled, as there is no question that could be asked again.
    ASSERT_NE(cardButton(first, QStringLiteral("重新生成")), nullptr);
    EXPECT_FALSE(cardButton(first, QStringLiteral("重新生成"))->isEnabled());

    MessageCard last(engine, 2, {});
    EXPECT_EQ(last.findChild<QLabel*>(QStringLiteral("answerFailed")), nullptr);
    EXPECT_TRUE(cardButton(last, QStringLiteral("重新生成"))->isEnabled());
    // Neither card is hovered, so the bar depends on position alone: index 2 is the last message
    // and index 0 is not.
    EXPECT_FALSE(last.findChild<QWidget*>(QStringLiteral("actionBar"))->isHidden());
    EXPECT_TRUE(first.findChild<QWidget*>(QStringLiteral("actionBar"))->isHidden());
}

TEST_F(MessageCardTest, ExpertAnswersHaveNoRegenerateAndOnlyTheLatestRecommendationsAct)
{
    // Both answers carry the same expert and the same recommendation, so only their position can
    // explain a difference between the two cards.
    const Json experts = Json::array({{{"id", "e1"}, {"recommend", {"下一步？"}}}});
    show({Json{{"id", "2"}, {"role", "user"}, {"content", {{"content", "问"}}}, {"level_ids", "3"}},
        Json{{"id", "3"}, {"role", "assistant"}, {"content", {{"content", "答"}}}, {"expert_info", experts}},
        Json{{"id", "4"}, {"role", "user"}, {"content", {{"content", "再问"}}}, {"level_ids", "5"}},
        Json{{"id", "5"}, {"role", "assistant"}, {"content", {{"content", "再答"}}}, {"expert_info", experts}}});
    chat_card::ViewState state;
    state.expertId = QStringLiteral("e1");
    MessageCard older(engine, 1, state);
    MessageCard latest(engine, 3, state);
    // Here the button is missing altogether, unlike the disabled one of an answer with no question
    // before it.
    EXPECT_EQ(cardButton(latest, QStringLiteral("重新生成")), nullptr);
    // An older recommendation keeps its numbered button and only loses the "active" property, so
    // the lookup must still find it.
    EXPECT_EQ(cardButton(older, QStringLiteral("1、下一步？"))->property("active").toBool(), false);
    EXPECT_EQ(cardButton(latest, QStringLiteral("1、下一步？"))->property("active").toBool(), true);
    // Being the latest is not enough: with e2 chosen, the recommendation of e1 is inactive on the
    // same message.
    state.expertId = QStringLiteral("e2");
    MessageCard otherExpert(engine, 3, state);
    EXPECT_EQ(cardButton(otherExpert, QStringLiteral("1、下一步？"))->property("active").toBool(), false);
}

TEST_F(MessageCardTest, BranchArrowsFollowTheSiblings)
{
    // The question's level_ids names the answers 12 and 15. The card shows 15, the second of the
    // two, so its label reads 2/2, with a way back and none forward.
    show({Json{{"id", "2"}, {"role", "user"}, {"content", {{"content", "问"}}}, {"path", "0_2"},
              {"level_ids", "12__15_"}},
        Json{{"id", "15"}, {"role", "assistant"}, {"content", {{"content", "答"}}}}});
    MessageCard card(engine, 1, {});
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("branchLabel"))->text(), QStringLiteral("2/2"));
    EXPECT_TRUE(card.findChild<QPushButton*>(QStringLiteral("branchBack"))->isEnabled());
    EXPECT_FALSE(card.findChild<QPushButton*>(QStringLiteral("branchForward"))->isEnabled());
    MessageCard first(engine, 0, {});
    EXPECT_EQ(first.findChild<QLabel*>(QStringLiteral("branchLabel")), nullptr);
}

TEST_F(MessageCardTest, ExpertPanesAreColouredAndFixedHigh)
{
    // Each entry of expert_msgs gets a pane named by its index from 0, so expertPane1 belongs to
    // 乙. That expert has no content, and the failure label is searched inside the pane so that no
    // other part of the card can supply it.
    show({Json{{"id", "3"}, {"role", "assistant"}, {"answer_type", 2},
        {"content",
            {{"content", "汇总"},
                {"expert_msgs",
                    {{{"id", "a"}, {"name", "甲"}, {"status", 0}, {"content", "甲答"}},
                        {{"id", "b"}, {"name", "乙"}, {"status", 1}}}}}}}});
    MessageCard card(engine, 0, {});
    auto* second = card.findChild<QWidget*>(QStringLiteral("expertPane1"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->styleSheet().contains(QStringLiteral("#10B981")));
    EXPECT_NE(second->findChild<QLabel*>(QStringLiteral("answerFailed")), nullptr);
}

// Three panes side by side where each keeps its minimum width, else fewer to a row; the card's
// height counts every row.
TEST_F(MessageCardTest, ExpertPanesWrapIntoRowsWhereThreeDoNotFit)
{
    show({Json{{"id", "3"}, {"role", "assistant"}, {"answer_type", 2},
        {"content",
            {{"content", "汇总"},
                {"expert_msgs",
                    {{{"id", "a"}, {"name", "能源专家"}, {"status", 1}, {"content", "甲答"}},
                        {{"id", "b"}, {"name", "政策专家"}, {"status", 1}, {"content", "乙答"}},
                        {{"id", "c"}, {"name", "财务专家"}, {"status", 1}, {"content", "丙答"}}}}}}}});
    // The pairs give a card width and the rows expected there: all three panes in one row at 712,
    // two rows at 420, and one pane to a row at 374.
    for (const auto& [width, rows] : {std::pair{712, 1}, std::pair{420, 2}, std::pair{374, 3}}) {
        SCOPED_TRACE(width);
        MessageCard card(engine, 0, {});
        // No list sizes this card, so it takes the height its own layout asks for at this width.
        // If that height left out a wrapped row, the lowest pane would end below the card.
        card.resize(width, card.layout()->heightForWidth(width));
        card.show();
        testing_support::settleLayouts();
        // Panes in one row share their top, so the number of distinct tops is the number of rows.
        QSet<int> tops;
        int bottom = 0;
        for (int i = 0; i < 3; ++i) {
            auto* pane = card.findChild<QWidget*>(QStringLiteral("expertPane%1").arg(i));
            EXPECT_GE(pane->width(), chat_card::kExpertPaneMinWidth) << i;
            EXPECT_LE(pane->geometry().right(), card.width()) << i;
            tops << pane->y();
            bottom = std::max(bottom, pane->geometry().bottom());
        }
        EXPECT_EQ(tops.size(), rows);
        EXPECT_LE(bottom, card.height());
    }
}

namespace {

// Counts a widget's resize events and eats them past a bound, so a resize loop ends (and shows in
// the count) instead of overflowing the stack.
class ResizeBound : public QObject {
public:
    static constexpr int kBound = 100;
    int count = 0;

    // The increment stands behind the type test, so other events neither count nor get stopped.
    // The 100th resize still passes and the 101st is eaten, which leaves the count above the bound
    // for the test to see.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Resize && ++count > kBound; }
};

// Builds three experts with equally long answers. The name is filled in before the sentence is
// repeated, so a count of 4 gives four full sentences, each with the name.
Json expertColumns(int sentences)
{
    Json columns = Json::array();
    for (const char* name : {"能源专家", "政策专家", "财务专家"})
        columns.push_back({{"id", name}, {"name", name}, {"status", 0},
            {"content",
                QStringLiteral("**%1**：本章应先交代园区概况，再写能耗现状。")
                    .arg(QString::fromUtf8(name))
                    .repeated(sentences)
                    .toStdString()}});
    return columns;
}

} // namespace

// The expert panes are widget-resizable scroll areas inside the widget-resizable list: their bodies
// settle at every width while the experts' answers grow past the panes' height, and each body is as
// high as its width needs.
TEST_F(MessageCardTest, ExpertPanesSettleInTheListAtEveryWidthWhileTheyGrow)
{
    show({Json{{"id", "100002"}, {"role", "user"}, {"content", {{"content", "自动撰写"}}}}});
    MessageList list(engine);
    list.resize(1400, 900);
    // The list is shown before the answer arrives, so the panes are built and grow inside a live
    // layout.
    list.show();
    engine.pushExchange(Json{{"id", "100004"}, {"role", "user"}, {"content", {{"content", "自动撰写"}}}});
    ResizeBound bound;
    for (int sentences : {1, 4, 9, 16}) {
        // Every round sends the same id 100005 with the whole, longer text, as one growing answer
        // and not as a new message.
        engine.applyPushedEvent(
            {{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"answer_type", 2}, {"path", "100001_100005"},
                {"level_ids", ""}, {"data", {{"content", "汇总"}, {"expert_msgs", expertColumns(sentences)}}}});
        // The widths go down and up again, so bodies must both gain and lose height. In the first
        // round 1400 is already the list's width, and only the pushed text can cause resizes.
        for (int width : {1400, 760, 600, 1000}) {
            // Repeated for each width to reach bodies created since the last pass. Installing a
            // filter again on the same object does not make Qt call it twice, so the count stays
            // true.
            for (auto* body : list.findChildren<AnswerBody*>())
                body->installEventFilter(&bound);
            // All bodies share this counter, so it is cleared just before the resize and holds the
            // total for one width.
            bound.count = 0;
            list.resize(width, 900);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            EXPECT_LE(bound.count, ResizeBound::kBound) << sentences << " sentences at " << width;
            // The card, pane and body are looked up again each time, since a pushed event may have
            // replaced the widgets of an earlier pass.
            MessageCard* card = list.card(engine.messages().size() - 1);
            ASSERT_NE(card, nullptr);
            auto* pane = card->findChild<QWidget*>(QStringLiteral("expertPane0"));
            ASSERT_NE(pane, nullptr);
            auto* body = pane->findChild<AnswerBody*>();
            ASSERT_NE(body, nullptr);
            // A body lower than its text needs at this width would cut the answer off, and
            // scrolling the pane could not reach the rest.
            EXPECT_GE(body->height(), body->heightForWidth(body->width())) << sentences << " at " << width;
        }
    }
}
