// The worker's method table, row by row, through the real worker, bridge and stand-in core.
#include "await.h"
#include "im_fixture.h"
#include "worker/method_table.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// One expected row, written out independently of the worker's own table so that the two can be
// compared. It also drives the test: the request data, the expected kind of answer and the key to
// leave out are all worked out from it. The exported name may differ from the method, as with
// version and GetSdkVersion.
struct Row {
    const char* method;
    const char* exportName;
    // An empty text means no arguments. The kinds "history" and "map" stand alone without a key.
    const char* arguments; // "kind key" after operationID, comma-separated
    Reply reply;
};

// Rows marked later are answered through the core's callback; the other two kinds are answered
// during the call itself, with a text or an integer.
constexpr Reply later = Reply::later;
constexpr Reply nowText = Reply::nowText;
constexpr Reply nowInteger = Reply::nowInteger;

// The table as the managers and the core see it.
const Row kRows[] = {
    {"Login", "Login", "text userID, text token", later},
    {"Logout", "Logout", "", later},
    {"GetLoginStatus", "GetLoginStatus", "", nowInteger},
    {"version", "GetSdkVersion", "", nowText},
    {"GetUsersInfo", "GetUsersInfo", "texts userIDList", later},
    {"GetSelfUserInfo", "GetSelfUserInfo", "", later},
    {"SetSelfInfo", "SetSelfInfo", "object nickname", later},
    {"UploadFile", "UploadFile", "object id", later},
    {"SetAppBackgroundStatus", "SetAppBackgroundStatus", "bool isBackground", later},
    {"UpdateFcmToken", "UpdateFcmToken", "text fcmToken, int64 expireTime", later},
    {"SetAppBadge", "SetAppBadge", "int64 badge", later},
    {"GetOneConversation", "GetOneConversation", "int32 sessionType, text sourceID, text projectID", later},
    {"GetAllConversationList", "GetAllConversationList", "", later},
    {"GetConversationListSplit", "GetConversationListSplit", "int32 offset, int32 count", later},
    {"GetConversationIDBySessionType", "GetConversationIDBySessionType",
        "text sourceID, int32 sessionType, text projectID", nowText},
    {"SetConversationDraft", "SetConversationDraft", "text conversationID, text draftText", later},
    {"SetConversationRecvMessageOpt", "SetConversationRecvMessageOpt", "json conversationIDList, text status", later},
    {"DeleteConversationAndDeleteAllMsg", "DeleteConversationAndDeleteAllMsg", "text conversationID", later},
    {"GetTotalUnreadMsgCount", "GetTotalUnreadMsgCount", "", later},
    {"MarkConversationMessageAsRead", "MarkConversationMessageAsRead", "text conversationID", later},
    {"GetAtAllTag", "GetAtAllTag", "", nowText},
    {"SendMessage", "SendMessage", "json message, text userID, text groupID, json offlinePushInfo, bool isOnlineOnly",
        later},
    {"SendMessageNotOss", "SendMessageNotOss",
        "json message, text userID, text groupID, json offlinePushInfo, bool isOnlineOnly", later},
    {"RevokeMessage", "RevokeMessage", "text conversationID, text clientMsgID", later},
    {"DeleteMessage", "DeleteMessage", "text conversationID, text messageID", later},
    {"DeleteMessageFromLocalStorage", "DeleteMessageFromLocalStorage", "text conversationID, text clientMsgID", later},
    {"DeleteAllMsgFromLocal", "DeleteAllMsgFromLocal", "", later},
    {"DeleteAllMsgFromLocalAndSvr", "DeleteAllMsgFromLocalAndSvr", "", later},
    {"InsertSingleMessageToLocalStorage", "InsertSingleMessageToLocalStorage",
        "json message, text receiverID, text senderID", later},
    {"InsertGroupMessageToLocalStorage", "InsertGroupMessageToLocalStorage",
        "json message, text groupID, text senderID", later},
    {"MarkMessagesAsReadByMsgID", "MarkMessagesAsReadByMsgID", "text conversationID, json messageIDList", later},
    {"TypingStatusUpdate", "TypingStatusUpdate", "text userID, text msgTip", later},
    {"GetAdvancedHistoryMessageList", "GetAdvancedHistoryMessageList", "history", later},
    {"GetAdvancedHistoryMessageListReverse", "GetAdvancedHistoryMessageListReverse", "history", later},
    {"FindMessageList", "FindMessageList", "json searchParams", later},
    {"SearchLocalMessages", "SearchLocalMessages", "map", later},
    {"CreateTextMessage", "CreateTextMessage", "text text", nowText},
    {"CreateTextAtMessage", "CreateTextAtMessage", "text text, json atUserList, json atUsersInfo, json message",
        nowText},
    {"CreateQuoteMessage", "CreateQuoteMessage", "text text, json message", nowText},
    {"CreateImageMessage", "CreateImageMessage", "text imagePath", nowText},
    {"CreateImageMessageFromFullPath", "CreateImageMessageFromFullPath", "text imagePath", nowText},
    {"CreateSoundMessage", "CreateSoundMessage", "text soundPath, int64 duration", nowText},
    {"CreateSoundMessageFromFullPath", "CreateSoundMessageFromFullPath", "text soundPath, int64 duration", nowText},
    {"CreateVideoMessage", "CreateVideoMessage", "text videoPath, text videoType, int64 duration, text snapshotPath",
        nowText},
    {"CreateVideoMessageFromFullPath", "CreateVideoMessageFromFullPath",
        "text videoPath, text videoType, int64 duration, text snapshotPath", nowText},
    {"CreateFileMessage", "CreateFileMessage", "text filePath, text fileName", nowText},
    {"CreateFileMessageFromFullPath", "CreateFileMessageFromFullPath", "text filePath, text fileName", nowText},
    {"CreateMergerMessage", "CreateMergerMessage", "json messageList, text title, json summaryList", nowText},
    {"CreateForwardMessage", "CreateForwardMessage", "json message", nowText},
    {"CreateLocationMessage", "CreateLocationMessage", "text description, double longitude, double latitude", nowText},
    {"CreateCustomMessage", "CreateCustomMessage", "text data, text extension, text description", nowText},
    {"CreateCardMessage", "CreateCardMessage", "json data", nowText},
    {"CreateFaceMessage", "CreateFaceMessage", "int32 index, text data", nowText},
    {"CreateAdvancedTextMessage", "CreateAdvancedTextMessage", "text text, json richMessageInfoList", nowText},
    {"CreateAdvancedQuoteMessage", "CreateAdvancedQuoteMessage", "text text, json message, json richMessageInfoList",
        nowText},
    {"CreateImageMessageByURL", "CreateImageMessageByURL",
        "json sourcePath, json sourcePicture, json bigPicture, json snapshotPicture", nowText},
    {"CreateSoundMessageByURL", "CreateSoundMessageByURL", "json soundElem", nowText},
    {"CreateVideoMessageByURL", "CreateVideoMessageByURL", "json videoElem", nowText},
    {"CreateFileMessageByURL", "CreateFileMessageByURL", "json fileElem", nowText},
    {"GetFriendsInfo", "GetSpecifiedFriendsInfo", "json userIDList, bool filterBlack", later},
    {"GetFriendList", "GetFriendList", "bool filterBlack", later},
    {"CheckFriend", "CheckFriend", "json userIDList", later},
    {"AddFriend", "AddFriend", "json data", later},
    {"DeleteFriend", "DeleteFriend", "text userID", later},
    {"AcceptFriendApplication", "AcceptFriendApplication", "json data", later},
    {"RefuseFriendApplication", "RefuseFriendApplication", "json data", later},
    {"GetFriendApplicationListAsRecipient", "GetFriendApplicationListAsRecipient", "", later},
    {"SearchFriends", "SearchFriends", "map", later},
    {"AddBlacklist", "AddBlacklist", "text userID, text ex", later},
    {"GetBlacklist", "GetBlackList", "", later},
    {"RemoveBlacklist", "RemoveBlacklist", "text userID", later},
    {"CreateGroup", "CreateGroup", "object groupInfo", later},
    {"SetGroupInfo", "SetGroupInfo", "json gInfo", later},
    {"getGroupsInfo", "GetGroupInfo", "json groupIDList", later},
    {"GetJoinedGroupList", "GetJoinedGroupList", "", later},
    {"JoinGroup", "JoinGroup", "text gid, text reason, int32 joinSource, text ex", later},
    {"QuitGroup", "QuitGroup", "text gid", later},
    {"DismissGroup", "DismissGroup", "text gid", later},
    {"TransferGroupOwner", "TransferGroupOwner", "text gid, text uid", later},
    {"InviteUserToGroup", "InviteUserToGroup", "text groupId, text reason, json uidList", later},
    {"KickGroupMember", "KickGroupMember", "text groupId, text reason, json uidList", later},
    {"AcceptGroupApplication", "AcceptGroupApplication", "text gid, text uid, text handleMsg", later},
    {"RefuseGroupApplication", "RefuseGroupApplication", "text gid, text uid, text handleMsg", later},
    {"ChangeGroupMute", "ChangeGroupMute", "text gid, bool mute", later},
    {"ChangeGroupMemberMute", "ChangeGroupMemberMute", "text gid, text uid, int32 seconds", later},
    {"GetGroupMembersInfo", "GetSpecifiedGroupMembersInfo", "text groupID, json userIDList", later},
    {"GetGroupMemberList", "GetGroupMemberList", "text groupId, int32 filter, int32 offset, int32 count", later},
    {"GetGroupMemberListByJoinTimeFilter", "GetGroupMemberListByJoinTimeFilter",
        "text gid, int32 offset, int32 count, int64 joinTimeBegin, int64 joinTimeEnd, json excludeUserIDList", later},
    {"GetGroupMemberOwnerAndAdmin", "GetGroupMemberOwnerAndAdmin", "text gid", later},
    {"SearchGroups", "SearchGroups", "map", later},
    {"SearchGroupMembers", "SearchGroupMembers", "json searchParam", later},
    {"SetGroupMemberInfo", "SetGroupMemberInfo", "map", later},
};

// One parsed entry of a row's argument list. The key is empty for a kind that stands alone, such
// as "history".
struct Argument {
    std::string kind;
    std::string key;
};

// Splits the list at commas and reads two words from each piece; reading by words also drops the
// space after a comma. "text userID, text token" becomes {text, userID} and {text, token}. An
// empty list yields no arguments, because the first getline already fails, and "map" yields {map,
// ""}.
std::vector<Argument> argumentsOf(const Row& row)
{
    std::vector<Argument> arguments;
    std::istringstream list(row.arguments);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::istringstream words(item);
        Argument argument;
        words >> argument.kind >> argument.key;
        arguments.push_back(argument);
    }
    return arguments;
}

// A data map with a value of the right kind for every argument; texts carry their key's name.
Json dataFor(const Row& row)
{
    // Starting from an object makes a row without arguments send {} instead of null. A "map" row
    // also ends up with {}, as no branch below handles that kind.
    Json data = Json::object();
    for (const auto& [kind, key] : argumentsOf(row)) {
        // For Login this gives {"userID":"userID","token":"token"}: right in kind, though not a
        // real user.
        if (kind == "text" || kind == "object")
            data[key] = key;
        else if (kind == "texts")
            data[key] = {"me"};
        else if (kind == "json")
            data[key] = Json::array();
        else if (kind == "int32" || kind == "int64")
            data[key] = 1;
        else if (kind == "bool")
            data[key] = false;
        else if (kind == "double")
            data[key] = 1.5;
        else if (kind == "history")
            data.update({{"conversationID", "si_x"}, {"startClientMsgID", ""}, {"count", 5}, {"lastMinSeq", 0}});
    }
    return data;
}

// Tells for which kinds the worker itself must refuse a request that lacks the key. A missing
// "json" value is passed on as null instead, and "map" and "history" have no key of their own to
// leave out, so these are not counted as required.
bool isRequired(const std::string& kind)
{
    return kind == "text" || kind == "texts" || kind == "int32" || kind == "int64" || kind == "bool"
        || kind == "double";
}

TEST(MethodTable, EveryRowReachesItsCoreFunctionAndIsAnsweredAsItsRowSays)
{
    im_fixture::start();
    // Together with the lookup of each row below, equal sizes show that the worker has no row
    // beyond those listed, since the names in kRows all differ. A row added to the worker's table
    // therefore needs one here too.
    ASSERT_EQ(methodRows().size(), std::size(kRows));
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.method);
        const MethodRow* found = findMethodRow(row.method);
        // Must stop the test on failure, because the next lines read through the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->exportName, row.exportName);
        EXPECT_EQ(found->reply, row.reply);

        // send() hands back the PortResult itself, where request() would raise on a failure, so a
        // refusal can be examined here. All rows run against the same core in table order, and
        // each sees the state left by the rows before it.
        const PortResult answer = testing_support::await(VelmoraManager::send(row.method, dataFor(row)));
        // For the rows answered at once, value() raises if the answer is a failure, so a refusal
        // of any kind fails the test.
        if (row.reply == Reply::nowInteger) {
            EXPECT_TRUE(answer.value().is_number_integer());
        } else if (row.reply == Reply::nowText) {
            // A later row may succeed or be refused by the core, since its data is only right in
            // kind. Code 401 is ruled out because it would mean that the worker gave up before the
            // core was asked. For GetBlacklist, a refusal has to name GetBlackList.
            EXPECT_TRUE(answer.value().is_string());
        } else if (answer.error) {
            // The core's own refusal names the function it was called as.
            EXPECT_NE(answer.errCode, 401) << *answer.error;
            EXPECT_EQ(answer.callMethodName, row.exportName);
        }

        const auto arguments = argumentsOf(row);
        // Only the first argument is left out, and only if its kind is required: JoinGroup is
        // tried without gid, while SendMessage is skipped because it begins with a "json"
        // argument.
        if (!arguments.empty() && isRequired(arguments.front().kind)) {
            Json missing = dataFor(row);
            missing.erase(arguments.front().key);
            const PortResult refused = testing_support::await(VelmoraManager::send(row.method, missing));
            EXPECT_EQ(refused.errCode, 401);
            // The worker's own refusal carries the method as requested, not the exported name:
            // GetFriendsInfo here, where a refusal by the core says GetSpecifiedFriendsInfo.
            EXPECT_EQ(refused.callMethodName, row.method);
        }
    }
    // The rows include Login and Logout, so "me" is signed in again for the tests that follow.
    im_fixture::request("Login", {{"userID", "me"}, {"token", "t-me"}});
}

TEST(MethodTable, MessageArgumentsReachTheCoreAsJsonOrNull)
{
    im_fixture::start();
    // A created message comes back as JSON text inside a Json string, so the text is taken out
    // first and then parsed.
    const auto created = [](const char* method, const Json& data) {
        return Json::parse(im_fixture::request(method, data).get<std::string>());
    };
    const auto quote = created("CreateQuoteMessage", {{"text", "回复"}, {"message", {{"clientMsgID", "q1"}}}});
    EXPECT_EQ(quote["quoteElem"]["text"], "回复");
    EXPECT_EQ(quote["quoteElem"]["quoteMessage"]["clientMsgID"], "q1");
    // Leaving out the message is not an error: the core receives null, which is why isRequired()
    // does not count "json" as required.
    EXPECT_TRUE(created("CreateQuoteMessage", {{"text", "t"}})["quoteElem"]["quoteMessage"].is_null());

    // Only the text is given, so each of the remaining arguments has to arrive as null and not as
    // an empty list or an empty text.
    const auto at = created("CreateTextAtMessage", {{"text", "@all"}});
    for (const char* key : {"atUserList", "atUsersInfo", "quoteMessage"})
        EXPECT_TRUE(at["atTextElem"][key].is_null()) << key;

    // Characters outside ASCII in a path and a name must survive the way into the core and back
    // unchanged.
    const auto file
        = created("CreateFileMessageFromFullPath", {{"filePath", "/tmp/报告.pdf"}, {"fileName", "报告.pdf"}});
    EXPECT_EQ(file["fileElem"]["filePath"], "/tmp/报告.pdf");
    EXPECT_EQ(file["fileElem"]["fileName"], "报告.pdf");
    EXPECT_EQ(file["contentType"], 105);
}

TEST(MethodTable, OnlyRowsAnsweredLaterWaitForTheCallback)
{
    im_fixture::start();
    // This test calls methodIm() directly with its own bindings, waiting map and reply port, so it
    // can see what each call leaves in the map. The worker of the fixture has no part in these
    // calls.
    VelmoraSdkFfiBindings core(QCoreApplication::applicationDirPath());
    // Holds, under its operation id, the reply port of each request that is still waiting for the
    // core's callback.
    SendPortMap waiting;
    ReceivePort reply;
    std::vector<PortResult> answers;
    // The by-value any_cast throws if anything other than a PortResult arrives.
    reply.listen([&](const PortMessage& message) { answers.push_back(std::any_cast<PortResult>(message)); });
    // Builds a request that is answered on the local port; the three remaining fields of the model
    // stay empty.
    const auto requestOf = [&](const char* method, Json data) {
        return PortModel{method, std::move(data), reply.sendPort(), {}, {}, {}};
    };

    // No operation id is given here, and a row answered at once does not need one.
    methodIm(requestOf("version", Json::object()), core, waiting);
    methodIm(requestOf("CreateTextMessage", {{"operationID", "op-create"}, {"text", "hi"}}), core, waiting);
    // Both calls have returned, and neither may have left an entry: their answers go straight to
    // the reply port.
    EXPECT_TRUE(waiting.empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return answers.size() == 2; }));
    // Answers arrive in the order of the calls, so the first belongs to version.
    EXPECT_EQ(answers[0].value(), "velmora-core-local 1.0.0");

    methodIm(requestOf("GetTotalUnreadMsgCount", {{"operationID", "op-later"}}), core, waiting);
    // The entry has to be there as soon as the call returns, so that the callback can find the
    // port to answer.
    EXPECT_EQ(waiting.count("op-later"), 1u);

    // An unknown method leaves methodIm() as an exception. Sent through the worker, the same name
    // comes back as an answer with code 401.
    EXPECT_THROW(methodIm(requestOf("GetGroupsInfo", {{"operationID", "op-x"}}), core, waiting), std::runtime_error);
    // Logout is answered later, so a request without a reply port is refused, as nobody could
    // receive its answer.
    EXPECT_THROW(
        methodIm(PortModel{"Logout", {{"operationID", "op-y"}}, {}, {}, {}, {}}, core, waiting), std::runtime_error);
    // The one entry left is op-later: neither of the two refused calls may have added its own.
    EXPECT_EQ(waiting.size(), 1u);
}

} // namespace
