// The IM event streams: which replay their latest value to a late listener, asynchronous
// delivery, the four request events on one stream, closing, and the chat's handler slots.
#include "core/controller/im_controller.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Feeds IM events into a fresh controller and counts what reaches the listeners of the matching
// stream. streamCases() pairs the call that feeds a stream with a counter built by counting(), and
// two tests walk that table. Stream values arrive through posted events, so a test feeds first,
// then calls deliverPosted(), and only then reads its counts. The chat's message and revocation
// handlers run inside the feeding call and need no such step.
void deliverPosted()
{
    // Without arguments this sends the events posted to every receiver of this thread, so the
    // tests need no running event loop.
    QCoreApplication::sendPostedEvents();
}

// One stream: how to feed it through the listener and how to count what a listener hears.
struct StreamCase {
    // Goes into SCOPED_TRACE, so a failed check inside the loop tells which row it came from.
    const char* name;
    // Whether a listener that joins after the event still hears the latest value: its expected
    // count is 1 if so, else 0.
    bool replays;
    std::function<void(IMController&)> feed;
    // The listener keeps the int by reference, so the counter has to live as long as a delivery
    // can still come.
    std::function<void(IMController&, QObject*, int&)> listen;
};

// The template argument is a pointer to one of IMController's stream members. Streams of different
// value types thus yield lambdas of one signature, which all fit StreamCase::listen.
template <auto Subject> auto counting()
{
    // The inner lambda outlives this call, yet its reference stays valid: it is bound to the
    // caller's int, not to the parameter.
    return [](IMController& im, QObject* context, int& heard) {
        (im.*Subject).listen(context, [&heard](const auto&) { ++heard; });
    };
}

FriendInfo friendInfo()
{
    // A single field is enough, as the table tests count deliveries and never look into the value.
    return FriendInfo::fromJson({{"userID", "f1"}});
}
GroupInfo groupInfo()
{
    return GroupInfo::fromJson({{"groupID", "g1"}});
}
GroupMembersInfo memberInfo()
{
    return GroupMembersInfo::fromJson({{"groupID", "g1"}, {"userID", "u1"}});
}

const std::vector<StreamCase>& streamCases()
{
    using C = IMController;
    // Built at first use and shared by the tests; a row holds no controller but gets one passed
    // in. Three streams are expected not to replay: unreadMsgCount, groupMemberInfoChanged and
    // kickedOffline.
    static const std::vector<StreamCase> cases = {
        {"newConversation", true, [](C& im) { im.onNewConversation({}); }, counting<&C::newConversationSubject>()},
        {"conversationChanged", true, [](C& im) { im.onConversationChanged({}); },
            counting<&C::conversationChangedSubject>()},
        {"unreadMsgCount", false, [](C& im) { im.onTotalUnreadMessageCountChanged(3); },
            counting<&C::unreadMsgCountSubject>()},
        {"friendApplicationChanged", true,
            [](C& im) {
                // One of four events that feed this stream; the test of the four request events
                // covers the others.
                im.onFriendApplicationAdded(FriendApplicationInfo::fromJson({{"fromUserID", "a"}}));
            },
            counting<&C::friendApplicationChangedSubject>()},
        {"friendAdded", true, [](C& im) { im.onFriendAdded(friendInfo()); }, counting<&C::friendAddedSubject>()},
        {"friendDeleted", true, [](C& im) { im.onFriendDeleted(friendInfo()); }, counting<&C::friendDeletedSubject>()},
        {"friendInfoChanged", true, [](C& im) { im.onFriendInfoChanged(friendInfo()); },
            counting<&C::friendInfoChangedSubject>()},
        {"groupInfoChanged", true, [](C& im) { im.onGroupInfoChanged(groupInfo()); },
            counting<&C::groupInfoChangedSubject>()},
        {"groupApplicationAccepted", true,
            [](C& im) {
                im.onGroupApplicationAdded(GroupApplicationInfo::fromJson({{"groupID", "g1"}}));
            },
            counting<&C::groupApplicationAcceptedSubject>()},
        {"groupMemberAdded", true, [](C& im) { im.onGroupMemberAdded(memberInfo()); },
            counting<&C::groupMemberAddedSubject>()},
        {"groupMemberDeleted", true, [](C& im) { im.onGroupMemberDeleted(memberInfo()); },
            counting<&C::groupMemberDeletedSubject>()},
        {"groupMemberInfoChanged", false, [](C& im) { im.onGroupMemberInfoChanged(memberInfo()); },
            counting<&C::groupMemberInfoChangedSubject>()},
        {"joinedGroupAdded", true, [](C& im) { im.onJoinedGroupAdded(groupInfo()); },
            counting<&C::joinedGroupAddedSubject>()},
        {"joinedGroupDeleted", true, [](C& im) { im.onJoinedGroupDeleted(groupInfo()); },
            counting<&C::joinedGroupDeletedSubject>()},
        {"kickedOffline", false, [](C& im) { im.onKickedOffline(); }, counting<&C::kickedOfflineSubject>()},
        {"imSdkStatus", true, [](C& im) { im.onConnectSuccess(); }, counting<&C::imSdkStatusSubject>()},
    };
    return cases;
}

} // namespace

TEST(ImEventStreams, ALateListenerGetsTheLatestValueOnlyFromAReplayingStream)
{
    // Pins the size of the table, so that a lost row fails here instead of silently going
    // untested. A new stream needs both a row and a new count.
    ASSERT_EQ(streamCases().size(), 16u);
    for (const auto& item : streamCases()) {
        SCOPED_TRACE(item.name);
        // A new controller for each row, so no value kept from an earlier row can be replayed into
        // this one.
        IMController im;
        QObject early, late;
        int earlyHeard = 0, lateHeard = 0;
        // Registered before the event, so it hears exactly one value whether or not the stream
        // replays.
        item.listen(im, &early, earlyHeard);
        item.feed(im);
        EXPECT_EQ(earlyHeard, 0); // never inside the feeding call
        deliverPosted();
        EXPECT_EQ(earlyHeard, 1);
        // This listener joins when the event has already been delivered, so whatever it hears can
        // only be a replay. The second flush gives a posted replay the chance to arrive before the
        // count is read.
        item.listen(im, &late, lateHeard);
        deliverPosted();
        EXPECT_EQ(lateHeard, item.replays ? 1 : 0);
    }
}

TEST(ImEventStreams, NothingIsAddedAfterClose)
{
    for (const auto& item : streamCases()) {
        SCOPED_TRACE(item.name);
        IMController im;
        QObject listener;
        int heard = 0;
        item.listen(im, &listener, heard);
        // The qualified name calls IMCallback's own close() without virtual dispatch.
        im.IMCallback::close();
        // The listener was registered before the close, so a count of 0 means the value was
        // dropped; the late call must not throw either.
        item.feed(im);
        deliverPosted();
        EXPECT_EQ(heard, 0);
    }
}

TEST(ImEventStreams, TheFourRequestEventsShareOneStreamInOrder)
{
    IMController im;
    QObject listener;
    QStringList friends, groups;
    im.friendApplicationChangedSubject.listen(
        &listener, [&](const FriendApplicationInfo& info) { friends << info.reqMsg.value_or(""); });
    im.groupApplicationAcceptedSubject.listen(
        &listener, [&](const GroupApplicationInfo& info) { groups << info.reqMsg.value_or(""); });
    // The text in reqMsg labels the event, so the collected lists show which call each value came
    // from and in what order.
    auto friendRequest = [](const char* text) { return FriendApplicationInfo::fromJson({{"reqMsg", text}}); };
    auto groupRequest = [](const char* text) { return GroupApplicationInfo::fromJson({{"reqMsg", text}}); };
    im.onFriendApplicationAdded(friendRequest("added"));
    im.onFriendApplicationAccepted(friendRequest("accepted"));
    im.onFriendApplicationRejected(friendRequest("rejected"));
    im.onFriendApplicationDeleted(friendRequest("deleted"));
    im.onGroupApplicationAdded(groupRequest("added"));
    im.onGroupApplicationAccepted(groupRequest("accepted"));
    im.onGroupApplicationRejected(groupRequest("rejected"));
    im.onGroupApplicationDeleted(groupRequest("deleted"));
    // One flush for all eight calls: nothing may be merged or reordered while the values wait.
    deliverPosted();
    const QStringList expected{"added", "accepted", "rejected", "deleted"};
    EXPECT_EQ(friends, expected);
    EXPECT_EQ(groups, expected);
}

TEST(ImEventStreams, TheStatusHasItsTextForm)
{
    EXPECT_EQ(imSdkStatusText(IMSdkStatus::connectionSucceeded), "IMSdkStatus.connectionSucceeded");
    EXPECT_EQ(imSdkStatusText(IMSdkStatus::syncFailed), "IMSdkStatus.syncFailed");
}

// A chat page that closed leaves no handler behind: a later message or revocation must not call
// into it.
TEST(ImEventStreams, HandlersOfAClosedChatAreSkipped)
{
    IMController im;
    int messages = 0, revocations = 0;
    // Stands for the chat page; held by pointer so that it can be destroyed halfway through the
    // test.
    auto chat = std::make_unique<QObject>();
    im.setRecvNewMessageHandler(chat.get(), [&messages](const Message&) { ++messages; });
    im.setRecvMessageRevokedHandler(chat.get(), [&revocations](const RevokedInfo&) { ++revocations; });
    const Message message = Message::fromJson({{"contentType", 101}, {"sendID", "peer"}});
    const RevokedInfo revoked = RevokedInfo::fromJson({{"clientMsgID", "m1"}});

    im.onRecvNewMessage(message);
    im.onNewRecvMessageRevoked(revoked);
    // Checked without deliverPosted(), because the handlers run directly inside the two calls
    // above.
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(revocations, 1);

    // Both handlers were registered with this object as their context. After its destruction the
    // same two events must leave the counts at 1.
    chat.reset();
    im.onRecvNewMessage(message);
    im.onNewRecvMessageRevoked(revoked);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(revocations, 1);

    // A new chat replaces the handler.
    QObject next;
    int nextMessages = 0;
    im.setRecvNewMessageHandler(&next, [&nextMessages](const Message&) { ++nextMessages; });
    im.onRecvNewMessage(message);
    EXPECT_EQ(nextMessages, 1);
    EXPECT_EQ(messages, 1);
}
