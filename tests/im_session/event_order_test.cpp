// Many incoming messages end to end: the stand-in core raises them one after the other, the real
// bridge and the IM worker carry them, and IMController's new-message handler sees every one of
// them in that order; the last unread total it hears is the core's.
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "session_fixture.h"

#include <thread>

using testing_support::await;
using testing_support::waitUntil;

TEST_F(ImSessionTest, ManyIncomingMessagesArriveInOrderAndNoneIsLost)
{
    constexpr int kMessages = 10'000;
    signIn("order-user");
    QStringList texts;
    QList<qint64> counts;
    im->setRecvNewMessageHandler(
        &context, [&texts](const Message& message) { texts << message.textElem->content.value_or(QString()); });
    collect(im->unreadMsgCountSubject, counts);

    // The server's pushes come from a thread of their own while the UI thread handles the events.
    std::thread server([] {
        for (int i = 0; i < kMessages; ++i)
            im_fixture::control({{"command", "recvMessage"}, {"sendID", "order-peer"}, {"text", std::to_string(i)}});
    });
    const bool arrived = waitUntil([&] { return texts.size() >= kMessages && counts.size() >= kMessages; }, 300'000);
    server.join();
    ASSERT_TRUE(arrived) << texts.size() << " messages and " << counts.size() << " counts arrived";

    ASSERT_EQ(texts.size(), kMessages);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(texts[i], QString::number(i)) << "message " << i;
    // Each count follows its message, so the counts rise one by one.
    ASSERT_EQ(counts.size(), kMessages);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_EQ(counts[i], i + 1) << "count " << i;
    EXPECT_EQ(counts.last(), await(Velmora::iMManager().conversationManager.getTotalUnreadMsgCount()));
}
