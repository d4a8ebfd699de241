// The stack of error cards: placement, closing by time or close mark, moving up.
#include "utils/notification/notification_manager.h"
#include "widgets/text_view.h"

#include "await.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Cards that only a click closes (their lifetime never ends during a test).
constexpr NotificationManager::Timings kClickOnly{1h, {30ms, 20ms}};
// The lifetime of 400ms runs out within a test, so cards close without a click.
constexpr NotificationManager::Timings kShortLife{400ms, {200ms, 20ms}};

// The manager's stack and timings are static and outlive a test. Each test therefore gets its own
// window, and TearDown() destroys it before checking that the stack is empty and restores the
// default timings. The size of 900 by 700 matters, because settledAt() computes with the width.
class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NotificationManager::setTimings(kClickOnly);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        NotificationManager::setTimings({});
        // Cards go with their window.
        EXPECT_TRUE(NotificationManager::entries().isEmpty());
    }

    // value() returns a default entry for an index past the end instead of asserting. Polling may
    // therefore ask for a card that is not there yet, and settledAt() treats a null card as not
    // settled.
    static NotificationWidget* card(int i) { return NotificationManager::entries().value(i).entry; }
    static bool settledAt(NotificationWidget* card, int top)
    {
        // A card is 330 wide and keeps 16 from the right edge, so its final x is 900 - 16 - 330 =
        // 554. Comparing both coordinates exactly makes the wait last until the card has come to
        // rest.
        return card && card->pos().y() == top && card->pos().x() == 900 - 16 - 330;
    }
    void clickClose(NotificationWidget* card) { QTest::mouseClick(card->closeMark(), Qt::LeftButton); }

    std::unique_ptr<QWidget> window;
};

TEST_F(NotificationTest, TwoCardsStackAndTheSecondMovesUp)
{
    NotificationManager::show(window.get(), QStringLiteral("任务失败"));
    // A closed card is deleted: hold the cards weakly.
    QPointer<NotificationWidget> first = card(0);
    ASSERT_TRUE(waitUntil([&] { return settledAt(first, 152); }));
    EXPECT_EQ(first->title(), QStringLiteral("错误提示"));
    EXPECT_EQ(first->message(), QStringLiteral("任务失败"));
    EXPECT_EQ(first->size(), QSize(330, 100));

    NotificationManager::show(window.get(), QStringLiteral("未知错误"));
    QPointer<NotificationWidget> second = card(1);
    // Cards stand 136 apart, so the second one rests at 152 + 136 = 288.
    ASSERT_TRUE(waitUntil([&] { return settledAt(second, 288); }));

    clickClose(first);
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().size() == 1; }));
    // Entries close ranks when one leaves, so the second card now has index 0. Its new top of 16
    // is 272 above the old one, two steps of 136.
    EXPECT_EQ(card(0), second);
    EXPECT_TRUE(waitUntil([&] { return settledAt(second, 16); }));
    // Leaving the stack and being deleted are waited for separately, since the widget may live a
    // little longer than its entry.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
}

TEST_F(NotificationTest, ThreeCardsAndTheOldestCloses)
{
    for (const char* text : {"一", "二", "三"})
        NotificationManager::show(window.get(), QString::fromUtf8(text));
    ASSERT_TRUE(
        waitUntil([] { return settledAt(card(0), 152) && settledAt(card(1), 288) && settledAt(card(2), 424); }));
    QPointer<NotificationWidget> oldest = card(0);
    clickClose(oldest);
    // A second click while it closes changes nothing.
    clickClose(oldest);
    // Exactly two must remain: a second click that counted again could take another card with it.
    // Those two move up by 272, from 288 to 16 and from 424 to 152.
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return settledAt(card(0), 16) && settledAt(card(1), 152); }));
    EXPECT_TRUE(waitUntil([&] { return oldest.isNull(); }));
}

TEST_F(NotificationTest, EachCardClosesOnceAfterItsLifetime)
{
    NotificationManager::setTimings(kShortLife);
    NotificationManager::show(window.get(), QStringLiteral("一"));
    QPointer<NotificationWidget> clicked = card(0);
    clickClose(clicked);
    NotificationManager::show(window.get(), QStringLiteral("二"));
    // The clicked card is still in the stack while it closes, so the new one has index 1, not 0.
    QPointer<NotificationWidget> timed = card(1);
    ASSERT_TRUE(waitUntil([&] { return clicked.isNull(); }));
    // The clicked card's timer ends first and finds nothing; the second card closes by its own,
    // sliding out (not taken down at once).
    ASSERT_TRUE(waitUntil([&] { return timed && timed->isClosing(); }));
    EXPECT_TRUE(timed->isVisible());
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return timed.isNull(); }));
}

TEST_F(NotificationTest, LongMessagesAreCutToThreeLines)
{
    NotificationManager::show(window.get(), QString(400, QChar(0x9519)));
    NotificationWidget* shown = card(0);
    ASSERT_TRUE(shown);
    // Children are found in the order they were added, so the title is views[0] and the message
    // views[1].
    const auto views = shown->findChildren<velmora_common::TextView*>();
    ASSERT_EQ(views.size(), 2);
    // Line breaks depend on the width, so the text is read only after the layout has given the
    // view one.
    ASSERT_TRUE(waitUntil([&] { return views[1]->width() > 0; }));
    const QStringList lines = views[1]->visibleLines();
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(views[0]->visibleLines(), QStringList{QStringLiteral("错误提示")});
}

TEST_F(NotificationTest, CardsOfAHiddenOrClosedWindowLeaveTheStack)
{
    NotificationManager::setTimings(kShortLife);
    auto hidden = std::make_unique<QWidget>();
    NotificationManager::show(hidden.get(), QStringLiteral("x"));
    ASSERT_EQ(NotificationManager::entries().size(), 1);
    // Not shown: taken down when its lifetime ends, without the animation.
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().isEmpty(); }));

    NotificationManager::setTimings(kClickOnly);
    NotificationManager::show(hidden.get(), QStringLiteral("y"));
    // Destroying the window must empty the stack within this statement; the check that follows
    // does not wait.
    hidden.reset();
    EXPECT_TRUE(NotificationManager::entries().isEmpty());
    // The next card starts a fresh stack.
    NotificationManager::show(window.get(), QStringLiteral("z"));
    // A top of 152 is the place of the first card. An entry left behind by the destroyed window
    // would push this one down to 288.
    EXPECT_TRUE(waitUntil([] { return settledAt(card(0), 152); }));
}

} // namespace
