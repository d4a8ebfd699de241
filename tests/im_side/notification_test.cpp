// The stack of error cards: placement, closing by time or close mark, moving up.
#include "utils/notification/notification_manager.h"
#include "widgets/text_view.h"

#include "await.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NotificationManager::setTimings({300ms, {30ms, 20ms}});
        window.resize(900, 700);
        window.show();
    }
    void TearDown() override
    {
        waitUntil([] { return NotificationManager::entries().isEmpty(); }, 3000);
        NotificationManager::setTimings({});
    }

    static NotificationWidget* card(int i) { return NotificationManager::entries().value(i).entry; }
    static bool settledAt(NotificationWidget* card, int top)
    {
        return card && card->pos().y() == top && card->pos().x() == 900 - 16 - 330;
    }

    QWidget window;
};

TEST_F(NotificationTest, TwoCardsStackAndTheSecondMovesUp)
{
    NotificationManager::show(&window, QStringLiteral("任务失败"));
    NotificationWidget* first = card(0);
    ASSERT_TRUE(waitUntil([&] { return settledAt(first, 152); }));
    EXPECT_EQ(first->title(), QStringLiteral("错误提示"));
    EXPECT_EQ(first->message(), QStringLiteral("任务失败"));
    EXPECT_EQ(first->size(), QSize(330, 100));

    NotificationManager::show(&window, QStringLiteral("未知错误"));
    NotificationWidget* second = card(1);
    ASSERT_TRUE(waitUntil([&] { return settledAt(second, 288); }));

    QTest::mouseClick(first->closeMark(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().size() == 1; }));
    EXPECT_EQ(card(0), second);
    EXPECT_TRUE(waitUntil([&] { return settledAt(second, 16); }));

    // The second closes by itself after its lifetime; the first's timer finds nothing to close.
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().isEmpty(); }, 2000));
    EXPECT_TRUE(waitUntil([&] { return first == nullptr || !first->isVisible(); }));
}

TEST_F(NotificationTest, ThreeCardsAndTheOldestCloses)
{
    for (const char* text : {"一", "二", "三"})
        NotificationManager::show(&window, QString::fromUtf8(text));
    ASSERT_TRUE(
        waitUntil([] { return settledAt(card(0), 152) && settledAt(card(1), 288) && settledAt(card(2), 424); }));
    QPointer<NotificationWidget> oldest = card(0);
    QTest::mouseClick(oldest->closeMark(), Qt::LeftButton);
    // A second click while it closes changes nothing.
    QTest::mouseClick(oldest->closeMark(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return settledAt(card(0), 16) && settledAt(card(1), 152); }));
    EXPECT_TRUE(waitUntil([&] { return oldest.isNull(); }));
}

TEST_F(NotificationTest, LongMessagesAreCutToThreeLines)
{
    NotificationManager::show(&window, QString(400, QChar(0x9519)));
    NotificationWidget* shown = card(0);
    ASSERT_TRUE(shown);
    const auto views = shown->findChildren<velmora_common::TextView*>();
    ASSERT_EQ(views.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return views[1]->width() > 0; }));
    const QStringList lines = views[1]->visibleLines();
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    EXPECT_EQ(views[0]->visibleLines(), QStringList{QStringLiteral("错误提示")});
}

TEST_F(NotificationTest, CardsOnAHiddenWindowGoAtOnce)
{
    QWidget hidden;
    NotificationManager::show(&hidden, QStringLiteral("x"));
    ASSERT_EQ(NotificationManager::entries().size(), 1);
    ASSERT_TRUE(waitUntil([] { return NotificationManager::entries().isEmpty(); }, 2000));
}

} // namespace
