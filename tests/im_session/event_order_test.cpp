// Many incoming messages end to end: the stand-in core raises them one after the other, the real
// bridge and the IM worker carry them, and IMController's new-message handler sees every one of
// them in that order; the last unread total it hears is the core's.
#include "../im_managers/fake_worker.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "manager/velmora_manager.h"
#include "session_fixture.h"

#include <algorithm>
#include <thread>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Each message and each unread total as they reach the UI thread, in one list: the core raises
// a message's total right after the message.
class ArrivalLog : public VelmoraListener {
public:
    ArrivalLog() { VelmoraManager::addListener(this); }
    ~ArrivalLog() override { VelmoraManager::removeListener(this); }
    void onRecvNewMessage(const Message& message) override
    {
        arrivals << QStringLiteral("message ") + message.textElem->content.value_or(QString());
    }
    void onTotalUnreadMessageCountChanged(int64_t count) override { arrivals << QStringLiteral("count %1").arg(count); }
    QStringList arrivals;
};

} // namespace

TEST_F(ImSessionTest, ManyIncomingMessagesArriveInOrderAndNoneIsLost)
{
    constexpr int kMessages = 10'000;
    signIn("order-user");
    QStringList texts;
    QList<qint64> counts;
    im->setRecvNewMessageHandler(
        &context, [&texts](const Message& message) { texts << message.textElem->content.value_or(QString()); });
    collect(im->unreadMsgCountSubject, counts);
    ArrivalLog log;

    // The server's pushes come from a thread of their own while the UI thread handles the events.
    std::thread server([] {
        for (int i = 0; i < kMessages; ++i)
            im_fixture::control({{"command", "recvMessage"}, {"sendID", "order-peer"}, {"text", std::to_string(i)}});
    });
    // The last total comes after the last message (and the total fetched at sign-in may be among
    // the first ones).
    const bool arrived = waitUntil([&] { return texts.size() >= kMessages && counts.contains(kMessages); }, 300'000);
    server.join();
    ASSERT_TRUE(arrived) << texts.size() << " messages and " << counts.size() << " counts arrived";

    ASSERT_EQ(texts.size(), kMessages);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(texts[i], QString::number(i)) << "message " << i;
    ASSERT_EQ(log.arrivals.size(), 2 * kMessages);
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_EQ(log.arrivals[2 * i], QStringLiteral("message %1").arg(i));
        ASSERT_EQ(log.arrivals[2 * i + 1], QStringLiteral("count %1").arg(i + 1));
    }
    // Each count follows its message, so the counts rise one by one. The session also reports the
    // total it fetches after signing in: one more report, equal to the count at that moment.
    ASSERT_LE(counts.size(), kMessages + 1);
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    if (!counts.isEmpty() && counts.first() == 0)
        counts.removeFirst();
    ASSERT_EQ(counts.size(), kMessages);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(counts[i], i + 1) << "count " << i;
    EXPECT_EQ(counts.last(), await(Velmora::iMManager().conversationManager.getTotalUnreadMsgCount()));
}

// The total read at sign-in can be answered after the totals the core pushed for messages that
// came meanwhile: the pushed totals are newer and the late answer does not take them back.
TEST_F(ImSessionTest, ALateUnreadTotalDoesNotReplaceTheTotalsPushedMeanwhile)
{
    signIn("late-total-user");
    // The core answers in order: once this read is in, the one made at sign-in is in too.
    await(im->getUnReadMsg());
    QList<qint64> counts;
    collect(im->unreadMsgCountSubject, counts);
    im_fixture::control({{"command", "holdAnswers"}, {"hold", true}});
    auto reading = im->getUnReadMsg(); // answered 0, held by the core
    ASSERT_TRUE(waitUntil([] { return im_fixture::control({{"command", "state"}}).value("heldAnswers", 0) >= 1; }));
    for (int i = 0; i < 3; ++i)
        im_fixture::control({{"command", "recvMessage"}, {"sendID", "late-peer"}, {"text", std::to_string(i)}});
    ASSERT_TRUE(waitUntil([&] { return counts.contains(3); }));

    im_fixture::control({{"command", "releaseAnswers"}, {"reversed", false}});
    im_fixture::control({{"command", "holdAnswers"}, {"hold", false}});
    await(std::move(reading));
    EXPECT_EQ(counts, (QList<qint64>{1, 2, 3}));
}

// A fake worker that takes the requests for a while does not get the real worker's event lists:
// they go back to the worker that made them.
TEST_F(ImSessionTest, HandledEventsGoBackToTheWorkerWhileAFakeOneTakesTheRequests)
{
    signIn("fake-worker-user");
    QStringList texts;
    im->setRecvNewMessageHandler(
        &context, [&texts](const Message& message) { texts << message.textElem->content.value_or(QString()); });
    FakeWorker fake;
    for (int i = 0; i < 3; ++i)
        im_fixture::control({{"command", "recvMessage"}, {"sendID", "fake-worker-peer"}, {"text", std::to_string(i)}});
    ASSERT_TRUE(waitUntil([&] { return texts.size() >= 3; }));
    EXPECT_EQ(texts, (QStringList{"0", "1", "2"}));
}
