// The core's callback-answered functions: each queues its request with its arguments.
#include "exports.h"

using namespace velmora_core;

// Session, own user and device
VELMORA_CORE_EXPORT void Login(const char* op, const char* userID, const char* token)
{
    // text() keeps an id as written: "1001" stays a text, while parsed() would make it the number
    // 1001, which textArgument refuses. The texts are copied into the JSON, so the caller may free
    // its own on return.
    request("Login", op, {{"userID", text(userID)}, {"token", text(token)}});
}
// With no arguments given, request() supplies an empty object. A null op becomes an empty text
// there, so the answer still carries an operation id, but one that cannot tell such requests
// apart.
VELMORA_CORE_EXPORT void Logout(const char* op)
{
    request("Logout", op);
}
// The list is a JSON array written as text, such as ["u1","u2"], and is decoded here. A bare u1 is
// not JSON and reaches the operation as a text, not as a list of one.
VELMORA_CORE_EXPORT void GetUsersInfo(const char* op, const char* userIDList)
{
    request("GetUsersInfo", op, {{"userIDList", parsed(userIDList)}});
}
VELMORA_CORE_EXPORT void GetSelfUserInfo(const char* op)
{
    request("GetSelfUserInfo", op);
}
// A null pointer and the text null both arrive as JSON null, so the operation cannot tell them
// apart.
VELMORA_CORE_EXPORT void SetSelfInfo(const char* op, const char* info)
{
    request("SetSelfInfo", op, {{"info", parsed(info)}});
}
// Text that does not decode raises no error here; it is queued as it stands, and a refusal can
// only come later through the callback.
VELMORA_CORE_EXPORT void UploadFile(const char* op, const char* file)
{
    request("UploadFile", op, {{"file", parsed(file)}});
}
// Sent as a JSON boolean, which integerArgument would refuse: true is not taken for 1.
VELMORA_CORE_EXPORT void SetAppBackgroundStatus(const char* op, bool isBackground)
{
    request("SetAppBackgroundStatus", op, {{"isBackground", isBackground}});
}
// The time is passed on in full 64 bits, with no unit conversion or range check.
VELMORA_CORE_EXPORT void UpdateFcmToken(const char* op, const char* fcmToken, int64_t expireTime)
{
    request("UpdateFcmToken", op, {{"fcmToken", text(fcmToken)}, {"expireTime", expireTime}});
}
VELMORA_CORE_EXPORT void SetAppBadge(const char* op, int64_t badge)
{
    request("SetAppBadge", op, {{"badge", badge}});
}

// Conversations
VELMORA_CORE_EXPORT void GetOneConversation(
    const char* op, int32_t sessionType, const char* sourceID, const char* projectID)
{
    // sourceID is a group id when sessionType is kGroupChat, otherwise a user id. A null projectID
    // is refused with kErrorArguments, so a chat without a project needs an empty text.
    request("GetOneConversation", op,
        {{"sessionType", sessionType}, {"sourceID", text(sourceID)}, {"projectID", text(projectID)}});
}
// The answer is one JSON array as text, "[]" when there are no conversations. With nobody signed
// in it is kErrorNotLoggedIn.
VELMORA_CORE_EXPORT void GetAllConversationList(const char* op)
{
    request("GetAllConversationList", op);
}
// Pages go by position: offset 20 with count 20 gives the 21st to the 40th conversation. The order
// follows the newest message, so one arriving between two calls can make a page repeat or skip an
// entry.
VELMORA_CORE_EXPORT void GetConversationListSplit(const char* op, int32_t offset, int32_t count)
{
    request("GetConversationListSplit", op, {{"offset", offset}, {"count", count}});
}
// To clear a draft, pass an empty text. A null draftText is refused and the stored draft stays.
VELMORA_CORE_EXPORT void SetConversationDraft(const char* op, const char* conversationID, const char* draftText)
{
    request("SetConversationDraft", op, {{"conversationID", text(conversationID)}, {"draftText", text(draftText)}});
}
// Only the list is decoded; a status such as "2" stays a text, so the operation must not expect a
// number.
VELMORA_CORE_EXPORT void SetConversationRecvMessageOpt(
    const char* op, const char* conversationIDList, const char* status)
{
    request("SetConversationRecvMessageOpt", op,
        {{"conversationIDList", parsed(conversationIDList)}, {"status", text(status)}});
}
VELMORA_CORE_EXPORT void DeleteConversationAndDeleteAllMsg(const char* op, const char* conversationID)
{
    request("DeleteConversationAndDeleteAllMsg", op, {{"conversationID", text(conversationID)}});
}
// The count arrives as decimal text, 3 as "3".
VELMORA_CORE_EXPORT void GetTotalUnreadMsgCount(const char* op)
{
    request("GetTotalUnreadMsgCount", op);
}
// On success, OnConversationChanged and OnTotalUnreadMessageCountChanged come before OnSuccess,
// whose data is an empty text and not null.
VELMORA_CORE_EXPORT void MarkConversationMessageAsRead(const char* op, const char* conversationID)
{
    request("MarkConversationMessageAsRead", op, {{"conversationID", text(conversationID)}});
}

// Messages
VELMORA_CORE_EXPORT void SendMessage(const char* op, const char* message, const char* userID, const char* groupID,
    const char* offlinePushInfo, bool isOnlineOnly)
{
    // Both receiver keys are always present, and a receiver given as a null pointer is JSON null.
    // An operation has to look at the value, because the key's presence says nothing.
    request("SendMessage", op,
        {{"message", parsed(message)}, {"userID", text(userID)}, {"groupID", text(groupID)},
            {"offlinePushInfo", parsed(offlinePushInfo)}, {"isOnlineOnly", isOnlineOnly}});
}
// Builds the same arguments as SendMessage, so only the operation name tells the two apart. One
// reader of the arguments can serve both as long as the keys stay equal.
VELMORA_CORE_EXPORT void SendMessageNotOss(const char* op, const char* message, const char* userID, const char* groupID,
    const char* offlinePushInfo, bool isOnlineOnly)
{
    request("SendMessageNotOss", op,
        {{"message", parsed(message)}, {"userID", text(userID)}, {"groupID", text(groupID)},
            {"offlinePushInfo", parsed(offlinePushInfo)}, {"isOnlineOnly", isOnlineOnly}});
}
VELMORA_CORE_EXPORT void RevokeMessage(const char* op, const char* conversationID, const char* clientMsgID)
{
    request("RevokeMessage", op, {{"conversationID", text(conversationID)}, {"clientMsgID", text(clientMsgID)}});
}
// The key here is messageID, while RevokeMessage and DeleteMessageFromLocalStorage use
// clientMsgID; a reader shared between them has to allow for both.
VELMORA_CORE_EXPORT void DeleteMessage(const char* op, const char* conversationID, const char* messageID)
{
    request("DeleteMessage", op, {{"conversationID", text(conversationID)}, {"messageID", text(messageID)}});
}
VELMORA_CORE_EXPORT void DeleteMessageFromLocalStorage(
    const char* op, const char* conversationID, const char* clientMsgID)
{
    request("DeleteMessageFromLocalStorage", op,
        {{"conversationID", text(conversationID)}, {"clientMsgID", text(clientMsgID)}});
}
// Carries no arguments, so apart from its name nothing distinguishes it from
// DeleteAllMsgFromLocalAndSvr.
VELMORA_CORE_EXPORT void DeleteAllMsgFromLocal(const char* op)
{
    request("DeleteAllMsgFromLocal", op);
}
VELMORA_CORE_EXPORT void DeleteAllMsgFromLocalAndSvr(const char* op)
{
    request("DeleteAllMsgFromLocalAndSvr", op);
}
// The two ids travel beside the message and are not written into it; joining them is left to the
// operation.
VELMORA_CORE_EXPORT void InsertSingleMessageToLocalStorage(
    const char* op, const char* message, const char* receiverID, const char* senderID)
{
    request("InsertSingleMessageToLocalStorage", op,
        {{"message", parsed(message)}, {"receiverID", text(receiverID)}, {"senderID", text(senderID)}});
}
VELMORA_CORE_EXPORT void InsertGroupMessageToLocalStorage(
    const char* op, const char* message, const char* groupID, const char* senderID)
{
    request("InsertGroupMessageToLocalStorage", op,
        {{"message", parsed(message)}, {"groupID", text(groupID)}, {"senderID", text(senderID)}});
}
// "[]" decodes to an empty array, which textListArgument accepts as a list without items; a null
// pointer becomes JSON null, which it refuses.
VELMORA_CORE_EXPORT void MarkMessagesAsReadByMsgID(
    const char* op, const char* conversationID, const char* messageIDList)
{
    request("MarkMessagesAsReadByMsgID", op,
        {{"conversationID", text(conversationID)}, {"messageIDList", parsed(messageIDList)}});
}
// The tip goes through text(), so one that happens to be valid JSON, such as true, still arrives
// as the text that was typed.
VELMORA_CORE_EXPORT void TypingStatusUpdate(const char* op, const char* userID, const char* msgTip)
{
    request("TypingStatusUpdate", op, {{"userID", text(userID)}, {"msgTip", text(msgTip)}});
}
// The options stay nested under one key, so a new option needs no change to this signature.
VELMORA_CORE_EXPORT void GetAdvancedHistoryMessageList(const char* op, const char* options)
{
    request("GetAdvancedHistoryMessageList", op, {{"options", parsed(options)}});
}
// The arguments match those of GetAdvancedHistoryMessageList; the direction is carried by the name
// alone.
VELMORA_CORE_EXPORT void GetAdvancedHistoryMessageListReverse(const char* op, const char* options)
{
    request("GetAdvancedHistoryMessageListReverse", op, {{"options", parsed(options)}});
}
VELMORA_CORE_EXPORT void FindMessageList(const char* op, const char* searchParams)
{
    request("FindMessageList", op, {{"searchParams", parsed(searchParams)}});
}
VELMORA_CORE_EXPORT void SearchLocalMessages(const char* op, const char* searchParams)
{
    request("SearchLocalMessages", op, {{"searchParams", parsed(searchParams)}});
}

// Friends and blacklist
VELMORA_CORE_EXPORT void GetSpecifiedFriendsInfo(const char* op, const char* userIDList, bool filterBlack)
{
    // The flag is sent also when false, so the operation never has to assume a default for a
    // missing key.
    request("GetSpecifiedFriendsInfo", op, {{"userIDList", parsed(userIDList)}, {"filterBlack", filterBlack}});
}
VELMORA_CORE_EXPORT void GetFriendList(const char* op, bool filterBlack)
{
    request("GetFriendList", op, {{"filterBlack", filterBlack}});
}
// Order and duplicates in the list are kept as the caller wrote them.
VELMORA_CORE_EXPORT void CheckFriend(const char* op, const char* userIDList)
{
    request("CheckFriend", op, {{"userIDList", parsed(userIDList)}});
}
VELMORA_CORE_EXPORT void AddFriend(const char* op, const char* data)
{
    request("AddFriend", op, {{"data", parsed(data)}});
}
VELMORA_CORE_EXPORT void DeleteFriend(const char* op, const char* userID)
{
    request("DeleteFriend", op, {{"userID", text(userID)}});
}
VELMORA_CORE_EXPORT void AcceptFriendApplication(const char* op, const char* data)
{
    request("AcceptFriendApplication", op, {{"data", parsed(data)}});
}
VELMORA_CORE_EXPORT void RefuseFriendApplication(const char* op, const char* data)
{
    request("RefuseFriendApplication", op, {{"data", parsed(data)}});
}
VELMORA_CORE_EXPORT void GetFriendApplicationListAsRecipient(const char* op)
{
    request("GetFriendApplicationListAsRecipient", op);
}
VELMORA_CORE_EXPORT void SearchFriends(const char* op, const char* searchParams)
{
    request("SearchFriends", op, {{"searchParams", parsed(searchParams)}});
}
// A null ex arrives as JSON null and an empty one as an empty text, so the operation can tell not
// given from empty.
VELMORA_CORE_EXPORT void AddBlacklist(const char* op, const char* userID, const char* ex)
{
    request("AddBlacklist", op, {{"userID", text(userID)}, {"ex", text(ex)}});
}
VELMORA_CORE_EXPORT void GetBlackList(const char* op)
{
    request("GetBlackList", op);
}
VELMORA_CORE_EXPORT void RemoveBlacklist(const char* op, const char* userID)
{
    request("RemoveBlacklist", op, {{"userID", text(userID)}});
}

// Groups
VELMORA_CORE_EXPORT void CreateGroup(const char* op, const char* group)
{
    request("CreateGroup", op, {{"group", parsed(group)}});
}
// The key is gInfo, not the group used by CreateGroup, though both carry a decoded JSON argument.
VELMORA_CORE_EXPORT void SetGroupInfo(const char* op, const char* gInfo)
{
    request("SetGroupInfo", op, {{"gInfo", parsed(gInfo)}});
}
VELMORA_CORE_EXPORT void GetGroupInfo(const char* op, const char* groupIDList)
{
    request("GetGroupInfo", op, {{"groupIDList", parsed(groupIDList)}});
}
VELMORA_CORE_EXPORT void GetJoinedGroupList(const char* op)
{
    request("GetJoinedGroupList", op);
}
VELMORA_CORE_EXPORT void JoinGroup(
    const char* op, const char* gid, const char* reason, int32_t joinSource, const char* ex)
{
    // reason and ex may be null pointers, which arrive as JSON null; textArgument would refuse
    // them, so an operation that allows their absence must check first.
    request(
        "JoinGroup", op, {{"gid", text(gid)}, {"reason", text(reason)}, {"joinSource", joinSource}, {"ex", text(ex)}});
}
VELMORA_CORE_EXPORT void QuitGroup(const char* op, const char* gid)
{
    request("QuitGroup", op, {{"gid", text(gid)}});
}
VELMORA_CORE_EXPORT void DismissGroup(const char* op, const char* gid)
{
    request("DismissGroup", op, {{"gid", text(gid)}});
}
// Group first, then user. Both are plain texts, so swapped arguments are not noticed here.
VELMORA_CORE_EXPORT void TransferGroupOwner(const char* op, const char* gid, const char* uid)
{
    request("TransferGroupOwner", op, {{"gid", text(gid)}, {"uid", text(uid)}});
}
// The key is groupId here, gid in JoinGroup and groupID in GetSpecifiedGroupMembersInfo. Keys are
// case-sensitive, so the operation must read exactly the spelling sent.
VELMORA_CORE_EXPORT void InviteUserToGroup(const char* op, const char* groupId, const char* reason, const char* uidList)
{
    request(
        "InviteUserToGroup", op, {{"groupId", text(groupId)}, {"reason", text(reason)}, {"uidList", parsed(uidList)}});
}
VELMORA_CORE_EXPORT void KickGroupMember(const char* op, const char* groupId, const char* reason, const char* uidList)
{
    request(
        "KickGroupMember", op, {{"groupId", text(groupId)}, {"reason", text(reason)}, {"uidList", parsed(uidList)}});
}
VELMORA_CORE_EXPORT void AcceptGroupApplication(const char* op, const char* gid, const char* uid, const char* handleMsg)
{
    request("AcceptGroupApplication", op, {{"gid", text(gid)}, {"uid", text(uid)}, {"handleMsg", text(handleMsg)}});
}
VELMORA_CORE_EXPORT void RefuseGroupApplication(const char* op, const char* gid, const char* uid, const char* handleMsg)
{
    request("RefuseGroupApplication", op, {{"gid", text(gid)}, {"uid", text(uid)}, {"handleMsg", text(handleMsg)}});
}
// One function serves both directions: mute false is sent like true and is not left out.
VELMORA_CORE_EXPORT void ChangeGroupMute(const char* op, const char* gid, bool mute)
{
    request("ChangeGroupMute", op, {{"gid", text(gid)}, {"mute", mute}});
}
// The duration is not checked here; zero and negative values reach the operation unchanged.
VELMORA_CORE_EXPORT void ChangeGroupMemberMute(const char* op, const char* gid, const char* uid, int32_t seconds)
{
    request("ChangeGroupMemberMute", op, {{"gid", text(gid)}, {"uid", text(uid)}, {"seconds", seconds}});
}
// Paging values are passed without bounds, so a negative offset or count is the operation's to
// handle.
VELMORA_CORE_EXPORT void GetGroupMemberList(
    const char* op, const char* groupId, int32_t filter, int32_t offset, int32_t count)
{
    request("GetGroupMemberList", op,
        {{"groupId", text(groupId)}, {"filter", filter}, {"offset", offset}, {"count", count}});
}
VELMORA_CORE_EXPORT void GetGroupMemberListByJoinTimeFilter(const char* op, const char* gid, int32_t offset,
    int32_t count, int64_t joinTimeBegin, int64_t joinTimeEnd, const char* excludeUserIDList)
{
    // The join times are 64-bit and the paging values 32-bit; JSON integers hold both without
    // loss. With nobody to exclude, "[]" gives an empty list, while a null pointer gives JSON
    // null.
    request("GetGroupMemberListByJoinTimeFilter", op,
        {{"gid", text(gid)}, {"offset", offset}, {"count", count}, {"joinTimeBegin", joinTimeBegin},
            {"joinTimeEnd", joinTimeEnd}, {"excludeUserIDList", parsed(excludeUserIDList)}});
}
VELMORA_CORE_EXPORT void GetGroupMemberOwnerAndAdmin(const char* op, const char* gid)
{
    request("GetGroupMemberOwnerAndAdmin", op, {{"gid", text(gid)}});
}
VELMORA_CORE_EXPORT void GetSpecifiedGroupMembersInfo(const char* op, const char* groupID, const char* userIDList)
{
    request("GetSpecifiedGroupMembersInfo", op, {{"groupID", text(groupID)}, {"userIDList", parsed(userIDList)}});
}
// The key is searchParam, singular, unlike the searchParams of SearchGroups and SearchFriends.
VELMORA_CORE_EXPORT void SearchGroupMembers(const char* op, const char* searchParam)
{
    request("SearchGroupMembers", op, {{"searchParam", parsed(searchParam)}});
}
// The member and the group have no arguments of their own, so whatever identifies them has to be
// inside the decoded info.
VELMORA_CORE_EXPORT void SetGroupMemberInfo(const char* op, const char* info)
{
    request("SetGroupMemberInfo", op, {{"info", parsed(info)}});
}
VELMORA_CORE_EXPORT void SearchGroups(const char* op, const char* searchParams)
{
    request("SearchGroups", op, {{"searchParams", parsed(searchParams)}});
}
