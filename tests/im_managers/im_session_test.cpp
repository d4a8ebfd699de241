// The managers end to end through the real worker, bridge and stand-in core: two users
// exchange messages in turn, friends, groups, revocation and the own profile.
#include "await.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "recording_listener.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// The tests share this one manager, so a sign-in made by one test is still there for the next
// until SetUp replaces it.
IMManager& manager()
{
    return Velmora::iMManager();
}

class ImSession : public ::testing::Test {
protected:
    // Every test starts from a clean core with "me" signed in through the manager (whatever ran
    // before: the core's own sign-in leaves the manager without a profile).
    void SetUp() override
    {
        im_fixture::resetCore();
        signIn("me");
    }

    // The token only has to be non-empty for the sign-in to succeed;
    // RefusedSignInFailsWithoutADefault shows what an empty one does.
    static UserInfo signIn(const QString& userID) { return await(manager().login(userID, "t-" + userID)); }

    // Returns a copy, not a pointer into the list, because callers pass a list that lives only for
    // the call.
    static std::optional<ConversationInfo> find(const QList<ConversationInfo>& list, const QString& id)
    {
        for (const auto& conversation : list) {
            if (conversation.conversationID == id)
                return conversation;
        }
        return std::nullopt;
    }

    // A page without a list gives an empty result, and a message without a type counts as 0, so
    // either shows up as a failed comparison instead of an exception.
    static QList<qint64> contentTypes(const AdvancedMessage& page)
    {
        QList<qint64> types;
        for (const auto& message : page.messageList.value_or(QList<Message>()))
            types << message.contentType.value_or(0);
        return types;
    }
};

TEST_F(ImSession, TwoUsersInTurnSendPageBackAndReadWhileCountsFollow)
{
    // The ID has the two users in alphabetical order and so is the same whichever of them is
    // signed in; the test uses it for both.
    const QString alice = "alice-e2e", bob = "bob-e2e", id = "si_alice-e2e_bob-e2e";
    EXPECT_EQ(signIn(alice).userID, alice);
    // This reference is used for both users: the message manager stays the same object through the
    // logout and the second sign-in.
    const auto& messages = manager().messageManager;
    QList<Message> created;
    created << await(messages.createTextMessage("你好"));
    created << await(messages.createImageMessageFromFullPath("/tmp/photo.png"));
    created << await(messages.createCustomMessage(R"({"customType":1,"data":{"k":"v"}})"));
    for (const Message& message : created) {
        const Message sent = await(messages.sendMessage(message, {}, bob));
        // The client ID is given when the message is created and must survive the sending, as it
        // is what ties the two together.
        EXPECT_EQ(sent.clientMsgID, message.clientMsgID);
        EXPECT_EQ(sent.status, MessageStatus::succeeded);
        EXPECT_EQ(sent.sendID, alice);
        EXPECT_EQ(sent.recvID, bob);
    }
    // Alice's own three messages do not count as unread for her, and the custom one was sent last,
    // so it is the latest.
    const auto ownView = find(await(manager().conversationManager.getAllConversationList()), id);
    ASSERT_TRUE(ownView);
    EXPECT_EQ(ownView->unreadCount, 0);
    EXPECT_EQ(ownView->latestMsg->contentType, MessageType::custom);

    await(manager().logout());
    // Registered before Bob signs in, so that it also hears the events that come with his sign-in.
    RecordingListener listener;
    signIn(bob);
    EXPECT_EQ(await(manager().conversationManager.getTotalUnreadMsgCount()), 3);
    const auto received = await(manager().conversationManager.getOneConversation(SessionType::single, alice));
    EXPECT_EQ(received.conversationID, id);
    EXPECT_EQ(received.unreadCount, 3);
    EXPECT_EQ(received.latestMsg->customElem->data, R"({"customType":1,"data":{"k":"v"}})");

    im_fixture::control({{"command", "recvMessage"}, {"sendID", alice.toStdString()}, {"text", "在吗"}});
    // The three events may arrive in any order, so all are awaited together. The count is the 3
    // messages sent while Bob was away plus this one.
    ASSERT_TRUE(waitUntil([&] {
        return listener.lines.contains("message 在吗") && listener.lines.contains("unread 4")
            && listener.lines.contains("changed " + id + " 4");
    }));

    // The conversation now holds text, picture, custom, text. Without a start message the page
    // begins at the newest and gives the last two, oldest first.
    const AdvancedMessage newest = await(messages.getAdvancedHistoryMessageList(id, std::nullopt, 2));
    EXPECT_EQ(contentTypes(newest), (QList<qint64>{MessageType::custom, MessageType::text}));
    EXPECT_EQ(newest.isEnd, false);
    // The next page starts from the oldest message already read and does not repeat it. The two
    // left are the first text and the picture, so this page reaches the end.
    const AdvancedMessage older = await(messages.getAdvancedHistoryMessageList(id, newest.messageList->first(), 2));
    EXPECT_EQ(contentTypes(older), (QList<qint64>{MessageType::text, MessageType::picture}));
    EXPECT_EQ(older.messageList->first().textElem->content, "你好");
    EXPECT_EQ(older.isEnd, true);

    await(manager().conversationManager.markConversationMessageAsRead(id));
    // Reading changes both the total and the conversation, and each is reported by an event of its
    // own.
    ASSERT_TRUE(waitUntil(
        [&] { return listener.lines.contains("unread 0") && listener.lines.contains("changed " + id + " 0"); }));
    EXPECT_EQ(await(manager().conversationManager.getTotalUnreadMsgCount()), 0);
    EXPECT_EQ(find(await(manager().conversationManager.getAllConversationList()), id)->unreadCount, 0);
}

TEST_F(ImSession, RefusedSignInFailsWithoutADefault)
{
    try {
        await(manager().login("lin", ""));
        // Reached only if the login succeeds against expectation; without it the test would pass
        // although nothing was refused.
        ADD_FAILURE() << "no failure";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.error, 1001);
        EXPECT_EQ(error.method, "Login");
    }
    // The manager keeps the user ID of the refused attempt and also the refusal, so the error can
    // still be read after the exception is gone.
    EXPECT_EQ(manager().userID(), "lin");
    ASSERT_TRUE(manager().loginRefusal());
    EXPECT_EQ(manager().loginRefusal()->error, 1001);
}

TEST_F(ImSession, FriendRequestsAreAnsweredAndTheFriendListFollows)
{
    RecordingListener listener;
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", "zoe-f"}, {"reqMsg", "加个好友"}});
    im_fixture::control({{"command", "friendApplication"}, {"fromUserID", "yan-f"}, {"reqMsg", "你好"}});
    ASSERT_TRUE(waitUntil([&] { return listener.calls("friendRequest").size() == 2; }));
    const auto requests = await(manager().friendshipManager.getFriendApplicationListAsRecipient());
    ASSERT_GE(requests.size(), 2);
    // The newest request comes first: "yan-f" asked second and stands at 0, "zoe-f" at 1. Neither
    // has been answered yet, hence the handle result of 0.
    EXPECT_EQ(requests[0].fromUserID, "yan-f");
    EXPECT_EQ(requests[1].reqMsg, "加个好友");
    EXPECT_EQ(requests[1].handleResult, 0);

    await(manager().friendshipManager.acceptFriendApplication("zoe-f"));
    await(manager().friendshipManager.refuseFriendApplication("yan-f"));
    // Accepting one request brings two events, the answered request and the new friend, and both
    // must have arrived.
    ASSERT_TRUE(waitUntil([&] {
        return listener.lines.contains("friendAccepted zoe-f") && listener.lines.contains("friendAdded zoe-f");
    }));
    // The request of "yan-f" has already been refused, and an answered request cannot be answered
    // again.
    EXPECT_THROW(await(manager().friendshipManager.acceptFriendApplication("yan-f")), VelmoraError);

    const auto friends = await(manager().friendshipManager.getFriendList());
    EXPECT_TRUE(std::any_of(friends.begin(), friends.end(), [](const FriendInfo& f) { return f.userID == "zoe-f"; }));
    EXPECT_FALSE(std::any_of(friends.begin(), friends.end(), [](const FriendInfo& f) { return f.userID == "yan-f"; }));
    // checkFriend gives an entry for each ID asked, in that order, with 1 for a friend and 0 for
    // anyone else. getFriendsInfo leaves out those who are not friends, so the same two IDs give
    // one entry.
    const auto checked = await(manager().friendshipManager.checkFriend({"zoe-f", "yan-f"}));
    ASSERT_EQ(checked.size(), 2);
    EXPECT_EQ(checked[0].result, 1);
    EXPECT_EQ(checked[1].result, 0);
    EXPECT_EQ(await(manager().friendshipManager.getFriendsInfo({"zoe-f", "yan-f"})).size(), 1);

    await(manager().friendshipManager.deleteFriend("zoe-f"));
    EXPECT_EQ(await(manager().friendshipManager.getFriendsInfo({"zoe-f"})).size(), 0);
    EXPECT_TRUE(await(manager().friendshipManager.getBlacklist()).isEmpty());
}

TEST_F(ImSession, JoinedGroupsTheirMembersAndGroupMessages)
{
    RecordingListener listener;
    // The owner is named again among the members but counts once, which makes the member count 3.
    // "ex" is JSON kept as plain text and must come back character for character.
    im_fixture::control({{"command", "addGroup"}, {"groupID", "g-team"}, {"groupName", "项目组"},
        {"ownerUserID", "ann"}, {"ex", R"({"projectID":"p1"})"}, {"memberUserIDs", {"ann", "me", "kit"}}});
    ASSERT_TRUE(waitUntil([&] { return listener.lines.contains("joined g-team"); }));
    EXPECT_TRUE(await(manager().groupManager.isJoinedGroup("g-team")));
    EXPECT_FALSE(await(manager().groupManager.isJoinedGroup("g-none")));

    // An unknown ID is left out of the answer without an error, both for groups here and for
    // members below, so results must be matched by ID and not by position.
    const auto groups = await(manager().groupManager.getGroupsInfo({"g-team", "g-none"}));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].groupName, "项目组");
    EXPECT_EQ(groups[0].ex, R"({"projectID":"p1"})");
    EXPECT_EQ(groups[0].memberCount, 3);
    const auto members = await(manager().groupManager.getGroupMembersInfo("g-team", {"ann", "me", "nobody"}));
    ASSERT_EQ(members.size(), 2);
    // "ann" is the owner, and the owner's role level is 100.
    EXPECT_EQ(members[0].roleLevel, 100);

    // The inner await must finish first, since sending needs the created message. The receiving
    // user stays empty because the group ID, the last argument, names the target.
    const Message sent = await(manager().messageManager.sendMessage(
        await(manager().messageManager.createTextMessage("大家好")), {}, {}, "g-team"));
    EXPECT_EQ(sent.sessionType, SessionType::group);
    im_fixture::control({{"command", "recvMessage"}, {"sendID", "ann"}, {"groupID", "g-team"}, {"text", "收到"}});
    ASSERT_TRUE(waitUntil([&] { return listener.lines.contains("message 收到"); }));
    const auto conversation = await(manager().conversationManager.getOneConversation(SessionType::group, "g-team"));
    EXPECT_EQ(conversation.conversationID, "sg_g-team");
    // Only Ann's "收到" counts; the text that "me" sent to the group does not.
    EXPECT_EQ(conversation.unreadCount, 1);
    EXPECT_EQ(conversation.showName, "项目组");

    // The third member got both messages, unread.
    await(manager().logout());
    signIn("kit");
    EXPECT_EQ(await(manager().conversationManager.getOneConversation(SessionType::group, "g-team")).unreadCount, 2);
}

TEST_F(ImSession, RevokingDeletingAndInsertingMessages)
{
    RecordingListener listener;
    const auto& messages = manager().messageManager;
    const QString id = "si_kay_me";
    const Message mine = await(messages.sendMessage(await(messages.createTextMessage("说错了")), {}, "kay"));
    await(messages.revokeMessage(id, *mine.clientMsgID));
    // The control answers with the message it delivered. Its client ID is needed to revoke and
    // delete it later.
    const Message theirs
        = Message::fromJson(im_fixture::control({{"command", "recvMessage"}, {"sendID", "kay"}, {"text", "秘密"}}));
    // The manager lets a user revoke only an own message. The peer's message is therefore revoked
    // through the control below, and that arrives as an event.
    try {
        await(messages.revokeMessage(id, *theirs.clientMsgID));
        ADD_FAILURE() << "revoked another user's message";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.method, "RevokeMessage");
    }
    im_fixture::control({{"command", "revokeMessage"}, {"clientMsgID", theirs.clientMsgID->toStdString()}});
    ASSERT_TRUE(waitUntil([&] { return listener.lines.contains("revoked " + *theirs.clientMsgID); }));

    AdvancedMessage page = await(messages.getAdvancedHistoryMessageList(id));
    // A revoked message keeps its place in the history and only changes its type, so both entries
    // are still there.
    EXPECT_EQ(contentTypes(page), (QList<qint64>{MessageType::revokedNotification, MessageType::revokedNotification}));

    await(messages.deleteMessageFromLocalStorage(id, *theirs.clientMsgID));
    // The message was removed by the first call, so a second one for the same ID fails instead of
    // passing as done.
    EXPECT_THROW(await(messages.deleteMessageFromLocalStorage(id, *theirs.clientMsgID)), VelmoraError);
    // The receiver comes before the sender in the arguments, as the check of recvID shows.
    const Message inserted
        = await(messages.insertSingleMessageToLocalStorage(await(messages.createTextMessage("本地提示")), "kay", "me"));
    EXPECT_EQ(inserted.recvID, "kay");
    page = await(messages.getAdvancedHistoryMessageList(id));
    // The peer's revoked message has been deleted, so the own revoked one is followed by the
    // inserted text. That text also becomes the conversation's latest message, although it was
    // only stored locally.
    EXPECT_EQ(contentTypes(page), (QList<qint64>{MessageType::revokedNotification, MessageType::text}));
    EXPECT_EQ(page.messageList->last().clientMsgID, inserted.clientMsgID);
    EXPECT_EQ(
        await(manager().conversationManager.getOneConversation(SessionType::single, "kay")).latestMsg->clientMsgID,
        inserted.clientMsgID);
    // There is no result to compare; an error would throw out of await and fail the test.
    await(messages.typingStatusUpdate("yes", "kay"));
}

TEST_F(ImSession, OwnProfileAndUploads)
{
    RecordingListener listener;
    EXPECT_EQ(await(manager().userManager.setSelfInfo("新名")), "");
    // The profile the merge-forward title names follows the event (in the same batch or after it).
    ASSERT_TRUE(waitUntil([&] { return listener.lines.contains("self 新名"); }));
    EXPECT_TRUE(waitUntil([&] { return manager().userInfo().nickname == "新名"; }));
    const UserInfo self = await(manager().userManager.getSelfUserInfo());
    EXPECT_EQ(self.nickname, "新名");
    EXPECT_EQ(await(manager().userManager.getUsersInfo({"me", "nobody-x"})).size(), 1);

    QTemporaryDir dir;
    QFile file(dir.filePath("a.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    // Closing writes the buffered bytes to disk, so the upload finds the whole file.
    file.close();
    const auto uploaded = Json::parse(await(manager().uploadFile("a.png", file.fileName(), "u-1")).get<std::string>());
    EXPECT_EQ(uploaded["url"], "file://" + file.fileName().toStdString());
    // "b.png" was never written to the folder, so the upload has to fail.
    EXPECT_THROW(await(manager().uploadFile("b.png", dir.filePath("b.png"), "u-2")), VelmoraError);
}

TEST_F(ImSession, SentPicturesAndFilesCarryTheirRealSizes)
{
    QTemporaryDir dir;
    const auto& messages = manager().messageManager;
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        const QString path = dir.filePath(QStringLiteral("photo.") + QString::fromLatin1(format).toLower());
        // Width and height differ on purpose of the check: a swap of 64 and 48 would be noticed.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path, format)) << format;
        const Message picture = await(messages.createImageMessageFromFullPath(path));
        const PictureInfo& source = *picture.pictureElem->sourcePicture;
        EXPECT_EQ(source.width, 64) << format;
        EXPECT_EQ(source.height, 48) << format;
        // The expected size is read from the saved file, since the same picture takes a different
        // number of bytes in each format.
        EXPECT_EQ(source.size, QFileInfo(path).size()) << format;
    }
    QFile file(dir.filePath("季度报告.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'p'));
    file.close();
    const Message sent = await(messages.createFileMessageFromFullPath(file.fileName(), "季度报告.pdf"));
    // The file holds only 1500 repeated bytes and no real document, so the size comes from the
    // file's length and not from its content.
    EXPECT_EQ(sent.fileElem->fileSize, 1500);
    // Something that is no picture has no pixel size.
    const Message odd = await(messages.createImageMessageFromFullPath(file.fileName()));
    EXPECT_EQ(odd.pictureElem->sourcePicture->width, 0);
}

} // namespace
