// The message model and the virtualised reversed list: realised rows stay near the visible
// count for 10,000 messages, an update rebuilds one row, one load at a time, late results
// ignored, the newest end reported.
#include "widgets/chat/chat_list_view.h"
#include "widgets/chat/chat_message_model.h"
#include "widgets/progress_ring.h"

#include "await.h"
#include "moving_parts.h"

#include <QCoroSignal>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::ChatListView;
using velmora_common::ChatMessageModel;

namespace {

constexpr int kListRowHeight = 50;

QList<Message> listMessages(int count, int firstId = 0)
{
    QList<Message> messages;
    for (int i = 0; i < count; ++i) {
        Message message;
        message.clientMsgID = QString::number(firstId + i);
        message.contentType = 101;
        messages.append(message);
    }
    return messages;
}

QWidget* fixedRow(const Message& message, int)
{
    auto* label = new QLabel(message.clientMsgID.value_or(QString()));
    label->setFixedHeight(kListRowHeight);
    return label;
}

// The page's loader: answers when the test says so.
class PageLoader : public QObject {
    Q_OBJECT
public:
    QCoro::Task<bool> load()
    {
        ++calls;
        const bool more = co_await qCoro(this, &PageLoader::answered);
        co_return more;
    }
    int calls = 0;

signals:
    void answered(bool more);
};

TEST(ChatMessageModelTest, RowZeroIsTheNewestAndIdsFindTheirRows)
{
    ChatMessageModel model;
    model.reset(listMessages(3)); // 0 oldest, 2 newest
    EXPECT_EQ(model.message(0).clientMsgID, QStringLiteral("2"));
    model.addNewest(listMessages(1, 3).first());
    model.addOlder(listMessages(2, 100));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.rowOf(QStringLiteral("3")), 0);
    EXPECT_EQ(model.rowOf(QStringLiteral("101")), 4);
    EXPECT_EQ(model.rowOf(QStringLiteral("100")), 5);
    EXPECT_TRUE(model.remove(QStringLiteral("1")));
    EXPECT_EQ(model.rowOf(QStringLiteral("0")), 2);
    EXPECT_EQ(model.rowOf(QStringLiteral("1")), -1);
    Message changed = listMessages(1, 2).first();
    changed.status = 3;
    EXPECT_TRUE(model.update(changed));
    EXPECT_EQ(model.message(model.rowOf(QStringLiteral("2"))).status, 3);
    EXPECT_FALSE(model.update(listMessages(1, 999).first()));
}

class ChatListTest : public ::testing::Test {
protected:
    std::unique_ptr<ChatListView> makeList(int count)
    {
        model.reset(listMessages(count));
        auto list = std::make_unique<ChatListView>(
            &model, fixedRow, [this] { return loader.load(); }, [this] { ++tops; });
        list->resize(400, 800);
        list->show();
        return list;
    }

    ChatMessageModel model;
    PageLoader loader;
    int tops = 0;
};

TEST_F(ChatListTest, TenThousandMessagesRealiseOnlyTheRowsNearTheView)
{
    auto list = makeList(10000);
    const int visible = 800 / kListRowHeight;
    const int margin = ChatListView::kRealiseMargin / kListRowHeight;
    EXPECT_LE(list->realisedRows().size(), visible + 2 * margin + 2);
    EXPECT_EQ(list->realisedRows().first(), 0); // the newest at the bottom
    EXPECT_EQ(list->rowWidget(0)->geometry().bottom(), list->viewport()->height() - 1);

    // An update rebuilds its own row only.
    const int built = list->rowsBuilt();
    Message changed = model.message(3);
    changed.status = 2;
    model.update(changed);
    EXPECT_EQ(list->rowsBuilt(), built + 1);

    // Scrolling a page builds only the rows that come into view.
    const int before = list->rowsBuilt();
    list->setOffset(800);
    EXPECT_LE(list->rowsBuilt() - before, visible + 1);
    EXPECT_GE(list->rowsBuilt() - before, visible - 1);
    EXPECT_LE(list->realisedRows().size(), visible + 2 * margin + 2);
}

TEST_F(ChatListTest, OneLoadAtATimeAndFalseRemovesTheSpinner)
{
    auto list = makeList(40);
    EXPECT_EQ(loader.calls, 1); // asked once at build
    EXPECT_TRUE(list->loadPending());
    // The spinner shows above the oldest row, and only while that end is in view: out of view
    // it would animate for nothing.
    EXPECT_TRUE(list->loadMoreView()->isHidden());
    EXPECT_TRUE(testing_support::movingParts(*list).isEmpty())
        << testing_support::movingParts(*list).join(", ").toStdString();
    list->setOffset(list->maxOffset());
    EXPECT_FALSE(list->loadMoreView()->isHidden());
    list->setOffset(list->maxOffset() - 10);
    list->setOffset(list->maxOffset());
    EXPECT_EQ(loader.calls, 1); // still pending: no second page
    emit loader.answered(true);
    ASSERT_TRUE(waitUntil([&] { return !list->loadPending(); }));
    list->setOffset(0);
    list->setOffset(list->maxOffset());
    EXPECT_EQ(loader.calls, 2);
    emit loader.answered(false);
    ASSERT_TRUE(waitUntil([&] { return !list->hasMore(); }));
    EXPECT_TRUE(waitUntil([&] { return list->loadMoreView()->isHidden(); }));
}

TEST_F(ChatListTest, NewestEndIsReportedAndShortListsStartAtTheTop)
{
    auto list = makeList(40);
    emit loader.answered(false);
    ASSERT_TRUE(waitUntil([&] { return !list->loadPending(); }));
    list->setOffset(300);
    list->setOffset(0);
    EXPECT_EQ(tops, 1);
    list->setOffset(100);
    list->setOffset(0);
    EXPECT_EQ(tops, 2);

    auto shortList = makeList(3);
    emit loader.answered(false);
    ASSERT_TRUE(waitUntil([&] { return !shortList->hasMore(); }));
    EXPECT_EQ(shortList->maxOffset(), 0);
    EXPECT_EQ(shortList->rowWidget(2)->y(), ChatListView::kTopSpace);
    EXPECT_EQ(shortList->rowWidget(0)->y(), ChatListView::kTopSpace + 2 * kListRowHeight);
}

// A short list that no longer fits (a panel opened under it) keeps the newest row in view.
TEST_F(ChatListTest, AShortListThatShrinksKeepsTheNewestRowInView)
{
    auto list = makeList(6);
    emit loader.answered(false);
    ASSERT_TRUE(waitUntil([&] { return !list->hasMore(); }));
    list->resize(400, 120);
    EXPECT_EQ(list->offset(), 0);
    ASSERT_NE(list->rowWidget(0), nullptr);
    EXPECT_EQ(list->rowWidget(0)->geometry().bottom(), list->viewport()->height() - 1);
}

TEST_F(ChatListTest, ALateResultAfterTheListIsGoneChangesNothing)
{
    auto list = makeList(5);
    EXPECT_EQ(loader.calls, 1);
    list.reset();
    emit loader.answered(false); // the sanitizer build reports any write to the gone list
    QCoreApplication::sendPostedEvents(); // the answer reaches the gone list's load
    EXPECT_EQ(model.rowCount(), 5);

    // A list opened afterwards on the same messages asks for its own page and waits for it.
    auto next = makeList(5);
    EXPECT_EQ(loader.calls, 2);
    EXPECT_TRUE(next->loadPending());
    EXPECT_FALSE(next->loadMoreView()->isHidden());
    emit loader.answered(true);
    ASSERT_TRUE(waitUntil([&] { return !next->loadPending(); }));
    EXPECT_TRUE(next->hasMore());
}

} // namespace

#include "chat_list_test.moc"
