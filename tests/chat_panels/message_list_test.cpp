// The shared message list on a long conversation: only the cards near the view are built, and the
// user's scrolling builds the older ones before they come into view; a send keeps the view where it
// is and then follows the end; a streamed piece lays its answer out once; a long answer opens at
// its end and stays there when the list narrows.
#include "await.h"
#include "components/chat/answer_body.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat_engine/chat_engine.h"
#include "components/eic/chat/eic_chat_config.h"
#include "manual_timers.h"
#include "moving_parts.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<Json> longConversation(int count)
{
    std::vector<Json> messages;
    for (int i = 0; i < count; ++i)
        messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"id", std::to_string(100000 + i)},
            {"edit", false}, {"content", {{"content", "第 " + std::to_string(i) + " 条消息。"}}}, {"level_ids", ""},
            {"path", "100000"}, {"pid", "0"}, {"ex", ""}});
    return messages;
}

// The view's top lies on a built card, with the cache extent of cards (or the first) above it.
bool viewCovered(MessageList& list)
{
    const MessageCard* first = list.card(list.firstBuiltCard());
    const int top = list.verticalScrollBar()->value();
    return first && first->isVisible()
        && (list.firstBuiltCard() == 0 || first->y() <= top - panel_layout::kListCacheExtent / 2);
}

// A conversation that ends with an answer long enough to wait for the resizing to settle before
// it takes a new width.
std::vector<Json> conversationWithLongAnswer()
{
    std::vector<Json> messages = longConversation(6);
    std::string sentences;
    for (int i = 0; i < 5; ++i)
        sentences += "能耗按栋计量，按月复盘，覆盖全部楼宇。";
    std::string answer; // paragraphs of several lines, more of them at a narrower width
    for (int i = 1; i <= 700; ++i)
        answer += "第" + std::to_string(i) + "节：" + sentences + "\n\n";
    messages.back()["content"]["content"] = answer;
    return messages;
}

AnswerBody* lastAnswer(const MessageList& list)
{
    const MessageCard* card = list.card(list.cardCount() - 1);
    return card ? card->findChild<AnswerBody*>() : nullptr;
}

// Whether the last line of the list's last answer lies within the list's view, top to bottom (a
// long answer waiting for the resizing to settle keeps its wider lines meanwhile).
bool answerEndInView(const MessageList& list)
{
    const AnswerBody* body = lastAnswer(list);
    if (!body || !body->isVisible())
        return false;
    QTextCursor end(body->document());
    end.movePosition(QTextCursor::End);
    const QRect line = body->cursorRect(end).translated(body->viewport()->mapTo(list.viewport(), QPoint(0, 0)));
    return line.top() >= 0 && line.bottom() < list.viewport()->height();
}

// For every widget the list paints (its content covers its viewport): whether the answer's end is
// in the view then.
class FrameRecorder : public QObject {
public:
    explicit FrameRecorder(MessageList& list)
        : m_list(list)
    {
        qApp->installEventFilter(this);
    }
    ~FrameRecorder() override { qApp->removeEventFilter(this); }
    const std::vector<bool>& endInView() const { return m_frames; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && m_list.viewport()->isAncestorOf(static_cast<QWidget*>(watched)))
            m_frames.push_back(answerEndInView(m_list));
        return false;
    }

private:
    MessageList& m_list;
    std::vector<bool> m_frames;
};

// The engine's follow of the end has run (its throttle and settle) and its animation ended, and the
// answer is laid out at its width: nothing more is on its way to move the view.
void waitUntilNothingMoves(ChatEngine& engine, ManualTimers& time, MessageList& list)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const auto parts = engine.scroll().findChildren<QObject*>();
        return std::all_of(
            parts.begin(), parts.end(), [&](QObject* part) { return dispatcher->registeredTimers(part).isEmpty(); });
    }));
    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const AnswerBody* body = lastAnswer(list);
        return body && body->lineWrapColumnOrWidth() == body->viewport()->width()
            && testing_support::movingParts(list).isEmpty();
    })) << testing_support::movingParts(list).join(QStringLiteral(", ")).toStdString();
    QCoreApplication::processEvents(); // the frame of the last change
}

} // namespace

TEST(MessageListLength, BuildsTheCardsNearTheViewAndMoreAsTheUserScrollsUp)
{
    ChatEngine engine(eic_chat::config());
    engine.setMessages(longConversation(600));
    MessageList list(engine);
    list.resize(800, 600);
    list.show();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());

    EXPECT_EQ(list.cardCount(), 600);
    EXPECT_GT(list.firstBuiltCard(), 0);
    EXPECT_EQ(list.card(0), nullptr);
    ASSERT_NE(list.card(599), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }));

    // The user drags to the middle, then to the top: hundreds of cards to build, slow in the
    // sanitizer build on a loaded machine.
    constexpr int kBuildTime = 30000;
    for (const int place : {bar->maximum() / 2, 0}) {
        bar->setSliderPosition(place);
        EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }, kBuildTime)) << place;
    }
    EXPECT_EQ(list.firstBuiltCard(), 0);
    EXPECT_TRUE(engine.scroll().userScrolled());

    // A change with ids rebuilds those cards alone; one without, of the same messages, keeps them.
    const MessageCard* kept = list.card(10);
    list.rebuild({engine.config().rebuildId(599)});
    EXPECT_EQ(list.card(10), kept);
    list.rebuild();
    EXPECT_EQ(list.card(10), kept);
    EXPECT_EQ(list.cardCount(), 600);
    EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }));
}

// A send appends the question and the placeholder below a long answer with a table: the view never
// moves up (no rebuild from the end, no jump to the top), then follows the end.
TEST(MessageListSend, KeepsTheViewAndFollowsTheEnd)
{
    std::string answer;
    for (int i = 0; i < 40; ++i)
        answer += "第 " + std::to_string(i) + " 段：能耗按栋计量，按月复盘，覆盖全部楼宇。\n\n";
    answer += "| 楼栋 | 用电 |\n|---|---|\n";
    for (int i = 0; i < 30; ++i)
        answer += "| " + std::to_string(i) + " 号楼 | " + std::to_string(100 + i) + " |\n";
    std::vector<Json> messages = longConversation(2);
    messages[1]["content"]["content"] = answer;
    ChatEngine engine(eic_chat::config());
    engine.setMessages(messages);
    MessageList list(engine);
    list.resize(800, 600);
    list.show();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 1000; }));
    bar->setValue(bar->maximum());
    const int before = bar->value();

    std::vector<int> values;
    QObject::connect(bar, &QScrollBar::valueChanged, [&](int value) { values.push_back(value); });
    engine.pushExchange(MessageStore::question(QStringLiteral("再写一段。")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->value() == bar->maximum() && bar->value() > before; }));
    for (const int value : values)
        EXPECT_GE(value, before);
    EXPECT_FALSE(engine.scroll().userScrolled());
}

// The end of a reply changes the answer's card alone (its action bar, its busy state): every other
// card stays the same widget, the answer's body moves over with its document untouched, and no card
// leaves the screen meanwhile (no blank frame).
TEST(MessageListSend, TheEndOfAReplyTouchesOnlyTheAnswersCard)
{
    ChatEngineConfig config;
    ChatEngine engine(config);
    engine.setMessages(longConversation(6));
    MessageList list(engine);
    list.resize(900, 600);
    list.show();
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    std::string answer;
    for (int i = 0; i < 20; ++i) {
        answer += "第 " + std::to_string(i) + " 段：能耗按栋计量，按月复盘。\n\n";
        engine.applyPushedEvent({{"event", "message"}, {"role", "assistant"}, {"id", 100007}, {"path", "100001_100007"},
            {"level_ids", ""}, {"data", {{"content", answer}}}});
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int last = engine.messages().size() - 1;
    std::vector<MessageCard*> before;
    for (int i = 0; i < list.cardCount(); ++i)
        before.push_back(list.card(i));
    auto* body = before.back()->findChild<AnswerBody*>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(engine.isAnswering());
    QSignalSpy edits(body->document(), &QTextDocument::contentsChange);

    engine.applyPushedEvent({{"event", "end"}, {"data", {{"content", answer}}}});

    EXPECT_FALSE(engine.isAnswering());
    for (int i = 0; i < last; ++i) {
        EXPECT_EQ(list.card(i), before[size_t(i)]) << i;
        EXPECT_TRUE(list.card(i) && list.card(i)->isVisible()) << i;
    }
    ASSERT_NE(list.card(last), nullptr);
    EXPECT_TRUE(list.card(last)->isVisible());
    EXPECT_EQ(list.card(last)->findChild<AnswerBody*>(), body);
    EXPECT_EQ(edits.size(), 0);
}

// A streamed piece lays out only the answer's tail, at the body's own width: the list's size hints
// never ask the body at another width (each such probe is a whole layout of the answer, there and
// back).
TEST(MessageListSend, APieceLaysTheAnswerOutOnceAtItsWidth)
{
    ChatEngineConfig config;
    config.socketPieceMode = chat_stream::PieceMode::Append;
    ChatEngine engine(config);
    MessageList list(engine);
    list.resize(900, 600);
    list.show();
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    const auto piece = [&](const std::string& text) {
        engine.applyPushedEvent({{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100005"},
            {"level_ids", ""}, {"data", {{"content", text}}}});
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    std::string start;
    for (int i = 0; i < 30; ++i)
        start += "第 " + std::to_string(i) + " 段：能耗按栋计量，按月复盘，覆盖全部楼宇。\n\n";
    piece(start);
    auto* body = list.card(engine.messages().size() - 1)->findChild<AnswerBody*>();
    ASSERT_NE(body, nullptr);
    QSignalSpy sizes(body->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    constexpr int kPieces = 10;
    for (int i = 0; i < kPieces; ++i)
        piece("新的一句继续写下去，");
    EXPECT_LE(sizes.size(), 2 * kPieces); // the open tail dropped, then laid out with the piece
    EXPECT_EQ(int(body->document()->textWidth()), body->viewport()->width());
    EXPECT_TRUE(body->answer().endsWith(QStringLiteral("继续写下去，")));
}

// Another conversation with a long answer shows the answer's end in its first frame and in every
// frame after it (no scroll from the top to the end once shown).
TEST(MessageListEnd, ALongAnswerOpensAtItsEnd)
{
    ManualTimers time;
    ChatEngine engine(eic_chat::config());
    engine.setMessages(longConversation(2));
    MessageList list(engine);
    list.resize(1000, 700);
    list.show();
    QCoreApplication::processEvents();
    FrameRecorder frames(list);

    engine.setMessages(conversationWithLongAnswer());

    ASSERT_TRUE(testing_support::waitUntil([&] { return !frames.endInView().empty(); }));
    EXPECT_TRUE(frames.endInView().front()) << "the first frame";
    waitUntilNothingMoves(engine, time, list);
    EXPECT_EQ(std::count(frames.endInView().begin(), frames.endInView().end(), false), 0)
        << "of " << frames.endInView().size() << " frames";
    EXPECT_TRUE(answerEndInView(list));
}

// The list narrows at its end (a panel opens beside it): the long answer waits for the resizing to
// settle, then takes the new width, and its end stays in the view in every frame meanwhile.
TEST(MessageListEnd, ANarrowerListKeepsTheAnswersEndInView)
{
    ManualTimers time;
    ChatEngine engine(eic_chat::config());
    engine.setMessages(conversationWithLongAnswer());
    MessageList list(engine);
    list.resize(1000, 700);
    list.show();
    waitUntilNothingMoves(engine, time, list);
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum()); // the user reads the end
    QCoreApplication::processEvents();
    ASSERT_TRUE(answerEndInView(list));
    const int wide = lastAnswer(list)->lineWrapColumnOrWidth();
    FrameRecorder frames(list);

    list.resize(520, 700);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    time.advance(AnswerBody::kSettle);
    waitUntilNothingMoves(engine, time, list);

    EXPECT_LT(lastAnswer(list)->lineWrapColumnOrWidth(), wide);
    ASSERT_FALSE(frames.endInView().empty());
    EXPECT_EQ(std::count(frames.endInView().begin(), frames.endInView().end(), false), 0)
        << "of " << frames.endInView().size() << " frames";
    EXPECT_TRUE(answerEndInView(list));
}
