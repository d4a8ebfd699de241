// The writing-points form: the expert list, the word count field's rules, the map handed to the
// page, the streamed points over the bus and the edit mode.
#include "knowledge_panel_fixture.h"

#include "components/file_write/writing_essentials/writing_essentials.h"
#include "in_sight.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <utility>

namespace {

using devserver::Reply;

constexpr auto kOutlineExperts = "/im-p/api/v1/outline_expert/list";

// Adds the expert list to the panel fixture. A form asks for it when it is built, so the answer
// has to be in place before a test creates one.
class WritingEssentialsTest : public KgPanelTest {
protected:
    void SetUp() override
    {
        // The base comes first, since it readies the server that the next line gives an answer to.
        KgPanelTest::SetUp();
        // One id is a number and the other a string, so the tests can see that the form turns both
        // kinds into string values.
        server.answer("GET", kOutlineExperts,
            Reply::envelope(
                Json{{"list", {{{"id", 11}, {"name", "研究报告大纲专家"}}, {{"id", "ox2"}, {"name", "调研"}}}}}));
    }
};

TEST_F(WritingEssentialsTest, GenerateHandsTheFormAndFollowsTheStream)
{
    // Collects each map handed to the page, so the test can check the number of calls as well as
    // the content.
    std::vector<Json> handed;
    WritingEssentials form({.pageType = 1, .onGenerate = [&](const Json& map) { handed.push_back(map); }});
    EXPECT_EQ(form.heading(), QStringLiteral("生成整文写作要点"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return form.experts.size() == 2; }));
    const auto query = server.requestsTo(kOutlineExperts)[0].query;
    // The whole decoded query is compared, so an added, missing or reordered parameter fails here.
    EXPECT_EQ(query.toString(QUrl::FullyDecoded), QStringLiteral("name=&page=1&page_size=999999999"));
    EXPECT_EQ(form.experts[0]["value"], "11");
    EXPECT_EQ(form.expertId, QString()); // nobody is chosen for the user
    // A combo box reports -1 when no entry is current, although two experts are loaded by now.
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("essentialsExpert"))->currentIndex(), -1);

    form.actionButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    // The untouched word count is the number 5; once the user types, the form keeps it as a
    // string, as the word count test shows.
    EXPECT_EQ(handed[0].dump(), R"({"expert_id":"","requirements":"","numType":"2","num":5})");
    // Blocked from the press until the page ends the run.
    EXPECT_FALSE(form.actionButton()->isEnabled());
    // Events travel over the bus as strings, and their effect is waited for instead of being read
    // straight after the call.
    fire("start_write_point", QStringLiteral("true"));
    // The form shows the run once it took the start: no cancelling meanwhile.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !form.cancelButton()->isEnabled(); }));
    EXPECT_TRUE(form.isAnswering);
    EXPECT_EQ(form.streamedText()->text(), QStringLiteral("思考中..."));
    // Message events carry pieces that are appended in order: "一、" and "背景" become "一、背景".
    fire("ing_write_point", jsonText(Json{{"event", "message"}, {"data", {{"content", "一、"}}}}));
    fire("ing_write_point", jsonText(Json{{"event", "message"}, {"data", {{"content", "背景"}}}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return form.content == QStringLiteral("一、背景"); }));
    // The end event carries the whole text, one line longer than the pieces so far. It ends the
    // answering but not the block on the button.
    fire("ing_write_point", jsonText(Json{{"event", "end"}, {"data", {{"content", "一、背景\n二、目标"}}}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !form.isAnswering; }));
    EXPECT_EQ(toast(), QStringLiteral("生成要点完成"));
    EXPECT_FALSE(form.actionButton()->isEnabled());
    // Only this event, fired for the page, frees the button. Two separate steps keep the user from
    // starting again while the page is still finishing the run.
    fire("end_write_point", QStringLiteral("false"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return form.actionButton()->isEnabled(); }));
    EXPECT_EQ(form.actionButton()->text(), QStringLiteral("生成写作要点"));
}

TEST_F(WritingEssentialsTest, TheStreamScrollsToItsEndInAnAnimationUntilTheUserScrolls)
{
    WritingEssentials form({.pageType = 1, .onGenerate = [](const Json&) {}});
    // The form gets a fixed size and is shown, because the scroll range depends on a real layout.
    form.resize(600, 500);
    form.show();
    form.actionButton()->click();
    fire("start_write_point", QStringLiteral("true"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return form.isAnswering; }));
    QScrollBar* bar = form.findChild<QScrollArea*>(QStringLiteral("essentialsStream"))->verticalScrollBar();
    std::string lines;
    // Eighty lines are far more than a form 500 pixels high can show, so the stream has to scroll.
    for (int i = 0; i < 80; ++i)
        lines += "第" + std::to_string(i) + "条要点\n";
    fire("ing_write_point", jsonText(Json{{"event", "message"}, {"data", {{"content", lines}}}}));
    // The check for a maximum above 0 matters: before the text is laid out, value and maximum are
    // both 0 and the comparison alone would pass at once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    // The next piece's scroll is an animation from where the bar stands to the new end, not a jump.
    auto* scrolling = form.findChild<QPropertyAnimation*>();
    ASSERT_NE(scrolling, nullptr);
    // Start and end are noted at the moment the animation begins to run, as it may be over by the
    // time the test looks.
    QList<std::pair<int, int>> runs;
    QObject::connect(scrolling, &QAbstractAnimation::stateChanged, [&](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Running)
            runs.append({scrolling->startValue().toInt(), scrolling->endValue().toInt()});
    });
    // The bar rests at its end here, so this is both the old maximum and the value the next run
    // must start from.
    const int end = bar->value();
    fire("ing_write_point", jsonText(Json{{"event", "message"}, {"data", {{"content", "尾"}}}}));
    // Asking for an end beyond the old one makes sure the run belongs to the longer text and not
    // to the layout before it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !runs.isEmpty() && runs.last().second > end; }));
    EXPECT_EQ(runs.last().first, end);
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->value() == bar->maximum(); }));

    // triggerAction acts like a user's move and emits actionTriggered, which a plain setValue does
    // not, so the form can tell it from its own scrolling.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_TRUE(form.userScrolled);
    fire("ing_write_point", jsonText(Json{{"event", "message"}, {"data", {{"content", "再一条"}}}}));
    // Waits until the piece has been taken in; only then does a bar still at 0 show that the form
    // left the user's position alone.
    ASSERT_TRUE(testing_support::waitUntil([&] { return form.content.endsWith(QStringLiteral("再一条")); }));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(WritingEssentialsTest, WordCountTakesDigitsAndDropsOneLeadingZero)
{
    WritingEssentials form({.pageType = 1});
    form.show();
    QLineEdit* count = form.wordCountField();
    EXPECT_EQ(count->text(), QStringLiteral("5"));
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"05", "5"}, {"0", "0"}, {"a1b2", "12"}, {"007", "7"}};
    // The keys arrive one at a time and the field is corrected after each. For "007" the second 0
    // gives "00", cut to "0", and the 7 gives "07", cut to "7". A lone "0" stays, and the letters
    // of "a1b2" are not taken.
    for (const auto& c : cases) {
        count->clear();
        count->setFocus();
        QTest::keyClicks(count, QString::fromLatin1(c.typed));
        EXPECT_EQ(count->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Rewriting the text while the user types could leave the cursor in the wrong place, so it
        // has to stand at the end.
        EXPECT_EQ(count->cursorPosition(), count->text().size()) << c.typed;
        EXPECT_EQ(form.pointForm["num"], c.shown) << c.typed;
    }
    form.expertChange(QStringLiteral("11"));
    EXPECT_EQ(form.pointForm["expert_id"], "11");
}

// The word count field keeps 160 pixels, beside its choice where the form has the room, else
// below it, inside the form either way.
TEST_F(WritingEssentialsTest, TheWordCountFieldKeepsItsWidthAtEveryFormWidth)
{
    WritingEssentials form({.pageType = 1});
    form.show();
    QLineEdit* count = form.wordCountField();
    auto* choice = form.findChild<QWidget*>(QStringLiteral("essentialsOwnCount"));
    // The same form is narrowed step by step, so the field has to move on a resize and not only
    // when the form is built.
    for (const int width : {800, 420, 300}) {
        SCOPED_TRACE(width);
        form.resize(width, 600);
        // A resize only asks for a new layout; the geometry is read once that layout has been
        // applied.
        testing_support::settleLayouts();
        EXPECT_GE(count->width(), 160);
        EXPECT_TRUE(testing_support::wholeAcross(count, &form));
        // Both rectangles are taken in the form's coordinates, since the two widgets need not
        // share a parent and their own geometry could not be compared.
        const QRect field = testing_support::rectIn(count, &form);
        const QRect chosen = testing_support::rectIn(choice, &form);
        EXPECT_FALSE(field.intersects(chosen));
    }
}

TEST_F(WritingEssentialsTest, EditModeNeedsPointsAndHandsThemAsTyped)
{
    QStringList saved;
    // Page type 2 turns the form into an editor: the text fills the field, the title goes into the
    // heading and the button saves instead of generating.
    WritingEssentials form({.text = QStringLiteral("旧要点"),
        .title = QStringLiteral("第一章"),
        .pageType = 2,
        .onSave = [&](const QString& text) { saved << text; }});
    EXPECT_EQ(form.heading(), QStringLiteral("编辑“第一章”写作要点"));
    EXPECT_EQ(form.pointsField()->toPlainText(), QStringLiteral("旧要点"));
    EXPECT_EQ(form.actionButton()->text(), QStringLiteral("保存写作要点"));
    // Blank points are refused with a notice, and onSave is not called.
    form.pointsField()->setPlainText(QStringLiteral("  \n "));
    form.actionButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("请输入写作要点"));
    EXPECT_TRUE(saved.isEmpty());
    form.pointsField()->setPlainText(QStringLiteral(" 新要点 "));
    form.actionButton()->click();
    // The list holds exactly one entry, so the refused click added nothing, and the spaces around
    // the text are kept.
    EXPECT_EQ(saved, QStringList{QStringLiteral(" 新要点 ")});
}

} // namespace
