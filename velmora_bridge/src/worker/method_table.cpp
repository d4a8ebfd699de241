/*
 * Turns a named request with a JSON data map into a typed call of a core export. methodIm finds
 * the row, and the row's invoke reads the arguments, looks up the export, runs the caller's hook
 * and makes the call. For rows whose core function returns nothing, that hook files the reply port
 * in the waiting map, from which listenToClass answers later; the others are answered before
 * methodIm returns. The rows are built once, at first use, and stay unchanged, so pointers to them
 * remain valid.
 */
#include "worker/method_table.h"

#include "worker/method_arguments.h"

#include <stdexcept>
#include <tuple>
#include <type_traits>

using namespace method_arguments;

namespace {

// Derives the way of answering from the core function's result type, so a row cannot state one
// that disagrees with its signature: void gives later, const char* gives nowText, and anything
// else, such as int32_t, gives nowInteger.
template <typename Result> constexpr Reply replyOf()
{
    if constexpr (std::is_void_v<Result>)
        return Reply::later;
    else if constexpr (std::is_same_v<Result, const char*>)
        return Reply::nowText;
    else
        return Reply::nowInteger;
}

// The branches mirror replyOf, so a null Json comes back for the later rows and for no others.
template <typename Result, typename Function, typename... Native> Json callCore(Function function, Native... args)
{
    if constexpr (std::is_void_v<Result>) {
        function(args...);
        return Json();
    } else if constexpr (std::is_same_v<Result, const char*>) {
        // Checked before the copy, as a std::string cannot be made from a null pointer. The throw
        // makes the request fail instead of answering it with an empty text.
        const char* text = function(args...);
        if (text == nullptr)
            throw std::runtime_error("IM 核心没有返回结果");
        return std::string(text); // the core keeps its text; the answer holds a copy
    } else {
        return function(args...);
    }
}

// One row: the core function's signature follows from the result and the argument kinds.
template <typename Result, bool withOperationID, typename... Args>
MethodRow makeRow(const char* method, const char* exportName, Args... args)
{
    // The row outlives this call, so the argument kinds are captured by value. Only the pointer of
    // exportName is kept, so it has to be a string literal or live as long as the row.
    auto invoke = [exportName, args...](
                      VelmoraSdkFfiBindings& core, const Json& data, const std::function<void()>& beforeCall) -> Json {
        if constexpr (withOperationID) {
            // The core function takes the operation id as its first parameter, ahead of the row's
            // own arguments. It is read first, so its absence is reported before any other error
            // in the data.
            const std::string operationID = Text{"operationID"}.read(data);
            // The tuple owns the values for the whole call, because native() hands out c_str()
            // pointers into its strings. The braces make the reads run from left to right, so the
            // first bad argument in row order is the one reported.
            const std::tuple<typename Args::Held...> held{args.read(data)...};
            using Function = Result (*)(const char*, typename Args::Native...);
            // Looked up before beforeCall, so a missing export fails with no port filed. For
            // CreateSoundMessage the type is const char* (*)(const char*, const char*, int64_t):
            // the operation id, soundPath and duration.
            const auto function = core.function<Function>(exportName);
            // Comes after the checks above and before the core call: a refused request leaves no
            // entry behind, and the port is already filed when the core answers.
            beforeCall();
            // The values are taken by const reference; a copy would leave the text pointers
            // referring to strings that end with the lambda's own parameters.
            return std::apply(
                [&](const auto&... value) { return callCore<Result>(function, operationID.c_str(), native(value)...); },
                held);
        } else {
            // A row without an operation id calls its export with no parameters at all. The
            // assertion keeps a row that lists arguments from compiling, as they would never be
            // read.
            static_assert(sizeof...(Args) == 0);
            const auto function = core.function<Result (*)()>(exportName);
            beforeCall();
            return callCore<Result>(function);
        }
    };
    return {method, exportName, replyOf<Result>(), invoke};
}

// For a request whose name is also the export's name, case included.
template <typename... Args> MethodRow later(const char* method, Args... args)
{
    return makeRow<void, true>(method, method, args...);
}
// For a request named differently from its export: GetFriendsInfo calls GetSpecifiedFriendsInfo,
// and GetBlacklist calls GetBlackList, where only the case of one letter differs.
template <typename... Args> MethodRow laterAs(const char* method, const char* exportName, Args... args)
{
    return makeRow<void, true>(method, exportName, args...);
}
// The operation id is still passed, and so still required in the data, although the answer does
// not wait for a callback.
template <typename... Args> MethodRow nowText(const char* method, Args... args)
{
    return makeRow<const char*, true>(method, method, args...);
}

// Builds an Object whose fields have no check, so a missing one reaches the core as null. A
// SetSelfInfo request with only "nickname" yields that key and seven nulls.
Object fields(std::initializer_list<const char*> keys)
{
    Object object;
    for (const char* key : keys)
        object.fields.push_back({key});
    return object;
}

// Shared by both history rows, each of which captures its own copy. All four keys are required:
// startClientMsgID may be an empty text but not absent or null.
const Object kHistoryOptions{{{"conversationID", Object::Check::text}, {"startClientMsgID", Object::Check::text},
    {"count", Object::Check::integer}, {"lastMinSeq", Object::Check::integer}}};

// The arguments stand in the order of the core function's parameters after the operation id, and
// their kinds make up the signature used for the call. The export is found by name at run time, so
// the compiler cannot notice a wrong kind or order; check a new row against the core's own
// declaration. The keys are those of the request and are matched exactly: a group is "gid",
// "groupId" or "groupID" depending on the row.
std::vector<MethodRow> buildRows()
{
    return {
        // Session, own user and device
        later("Login", Text{"userID"}, Text{"token"}),
        later("Logout"),
        makeRow<int32_t, true>("GetLoginStatus", "GetLoginStatus"),
        makeRow<const char*, false>("version", "GetSdkVersion"),
        later("GetUsersInfo", JsonText{"userIDList", true}),
        later("GetSelfUserInfo"),
        later("SetSelfInfo",
            fields({"nickname", "faceURL", "gender", "appMangerLevel", "phoneNumber", "birth", "email", "ex"})),
        later("UploadFile", fields({"id", "filePath", "name", "contentType", "cause"})),
        later("SetAppBackgroundStatus", Bool{"isBackground"}),
        later("UpdateFcmToken", Text{"fcmToken"}, Int64{"expireTime"}),
        later("SetAppBadge", Int64{"badge"}),
        // Conversations
        later("GetOneConversation", Int32{"sessionType"}, Text{"sourceID"}, Text{"projectID"}),
        later("GetAllConversationList"),
        later("GetConversationListSplit", Int32{"offset"}, Int32{"count"}),
        nowText("GetConversationIDBySessionType", Text{"sourceID"}, Int32{"sessionType"}, Text{"projectID"}),
        later("SetConversationDraft", Text{"conversationID"}, Text{"draftText"}),
        later("SetConversationRecvMessageOpt", JsonText{"conversationIDList"}, Text{"status"}),
        later("DeleteConversationAndDeleteAllMsg", Text{"conversationID"}),
        later("GetTotalUnreadMsgCount"),
        later("MarkConversationMessageAsRead", Text{"conversationID"}),
        nowText("GetAtAllTag"),
        // Messages
        later("SendMessage", JsonText{"message"}, Text{"userID"}, Text{"groupID"}, JsonText{"offlinePushInfo"},
            Bool{"isOnlineOnly"}),
        later("SendMessageNotOss", JsonText{"message"}, Text{"userID"}, Text{"groupID"}, JsonText{"offlinePushInfo"},
            Bool{"isOnlineOnly"}),
        later("RevokeMessage", Text{"conversationID"}, Text{"clientMsgID"}),
        later("DeleteMessage", Text{"conversationID"}, Text{"messageID"}),
        later("DeleteMessageFromLocalStorage", Text{"conversationID"}, Text{"clientMsgID"}),
        later("DeleteAllMsgFromLocal"),
        later("DeleteAllMsgFromLocalAndSvr"),
        later("InsertSingleMessageToLocalStorage", JsonText{"message"}, Text{"receiverID"}, Text{"senderID"}),
        later("InsertGroupMessageToLocalStorage", JsonText{"message"}, Text{"groupID"}, Text{"senderID"}),
        later("MarkMessagesAsReadByMsgID", Text{"conversationID"}, JsonText{"messageIDList"}),
        later("TypingStatusUpdate", Text{"userID"}, Text{"msgTip"}),
        later("GetAdvancedHistoryMessageList", kHistoryOptions),
        later("GetAdvancedHistoryMessageListReverse", kHistoryOptions),
        later("FindMessageList", JsonText{"searchParams"}),
        later("SearchLocalMessages", WholeMap{}),
        // Creating messages
        nowText("CreateTextMessage", Text{"text"}),
        nowText(
            "CreateTextAtMessage", Text{"text"}, JsonText{"atUserList"}, JsonText{"atUsersInfo"}, JsonText{"message"}),
        nowText("CreateQuoteMessage", Text{"text"}, JsonText{"message"}),
        nowText("CreateImageMessage", Text{"imagePath"}),
        nowText("CreateImageMessageFromFullPath", Text{"imagePath"}),
        nowText("CreateSoundMessage", Text{"soundPath"}, Int64{"duration"}),
        nowText("CreateSoundMessageFromFullPath", Text{"soundPath"}, Int64{"duration"}),
        nowText("CreateVideoMessage", Text{"videoPath"}, Text{"videoType"}, Int64{"duration"}, Text{"snapshotPath"}),
        nowText("CreateVideoMessageFromFullPath", Text{"videoPath"}, Text{"videoType"}, Int64{"duration"},
            Text{"snapshotPath"}),
        nowText("CreateFileMessage", Text{"filePath"}, Text{"fileName"}),
        nowText("CreateFileMessageFromFullPath", Text{"filePath"}, Text{"fileName"}),
        nowText("CreateMergerMessage", JsonText{"messageList"}, Text{"title"}, JsonText{"summaryList"}),
        nowText("CreateForwardMessage", JsonText{"message"}),
        nowText("CreateLocationMessage", Text{"description"}, Double{"longitude"}, Double{"latitude"}),
        nowText("CreateCustomMessage", Text{"data"}, Text{"extension"}, Text{"description"}),
        nowText("CreateCardMessage", JsonText{"data"}),
        nowText("CreateFaceMessage", Int32{"index"}, Text{"data"}),
        nowText("CreateAdvancedTextMessage", Text{"text"}, JsonText{"richMessageInfoList"}),
        nowText("CreateAdvancedQuoteMessage", Text{"text"}, JsonText{"message"}, JsonText{"richMessageInfoList"}),
        nowText("CreateImageMessageByURL", JsonText{"sourcePath"}, JsonText{"sourcePicture"}, JsonText{"bigPicture"},
            JsonText{"snapshotPicture"}),
        nowText("CreateSoundMessageByURL", JsonText{"soundElem"}),
        nowText("CreateVideoMessageByURL", JsonText{"videoElem"}),
        nowText("CreateFileMessageByURL", JsonText{"fileElem"}),
        // Friends and blacklist
        laterAs("GetFriendsInfo", "GetSpecifiedFriendsInfo", JsonText{"userIDList"}, Bool{"filterBlack"}),
        later("GetFriendList", Bool{"filterBlack"}),
        later("CheckFriend", JsonText{"userIDList"}),
        later("AddFriend", JsonText{"data"}),
        later("DeleteFriend", Text{"userID"}),
        later("AcceptFriendApplication", JsonText{"data"}),
        later("RefuseFriendApplication", JsonText{"data"}),
        later("GetFriendApplicationListAsRecipient"),
        later("SearchFriends", WholeMap{}),
        later("AddBlacklist", Text{"userID"}, Text{"ex"}),
        laterAs("GetBlacklist", "GetBlackList"),
        later("RemoveBlacklist", Text{"userID"}),
        // Groups
        later("CreateGroup", fields({"groupInfo", "memberUserIDs", "adminUserIDs", "ownerUserID"})),
        later("SetGroupInfo", JsonText{"gInfo"}),
        laterAs("getGroupsInfo", "GetGroupInfo", JsonText{"groupIDList"}),
        later("GetJoinedGroupList"),
        later("JoinGroup", Text{"gid"}, Text{"reason"}, Int32{"joinSource"}, Text{"ex"}),
        later("QuitGroup", Text{"gid"}),
        later("DismissGroup", Text{"gid"}),
        later("TransferGroupOwner", Text{"gid"}, Text{"uid"}),
        later("InviteUserToGroup", Text{"groupId"}, Text{"reason"}, JsonText{"uidList"}),
        later("KickGroupMember", Text{"groupId"}, Text{"reason"}, JsonText{"uidList"}),
        later("AcceptGroupApplication", Text{"gid"}, Text{"uid"}, Text{"handleMsg"}),
        later("RefuseGroupApplication", Text{"gid"}, Text{"uid"}, Text{"handleMsg"}),
        later("ChangeGroupMute", Text{"gid"}, Bool{"mute"}),
        later("ChangeGroupMemberMute", Text{"gid"}, Text{"uid"}, Int32{"seconds"}),
        laterAs("GetGroupMembersInfo", "GetSpecifiedGroupMembersInfo", Text{"groupID"}, JsonText{"userIDList"}),
        later("GetGroupMemberList", Text{"groupId"}, Int32{"filter"}, Int32{"offset"}, Int32{"count"}),
        later("GetGroupMemberListByJoinTimeFilter", Text{"gid"}, Int32{"offset"}, Int32{"count"},
            Int64{"joinTimeBegin"}, Int64{"joinTimeEnd"}, JsonText{"excludeUserIDList"}),
        later("GetGroupMemberOwnerAndAdmin", Text{"gid"}),
        later("SearchGroups", WholeMap{}),
        later("SearchGroupMembers", JsonText{"searchParam"}),
        later("SetGroupMemberInfo", WholeMap{}),
    };
}

} // namespace

const std::vector<MethodRow>& methodRows()
{
    // The index in findMethodRow points into this vector, so it must not grow or be reordered
    // after it is built.
    static const std::vector<MethodRow> rows = buildRows();
    return rows;
}

const MethodRow* findMethodRow(const std::string& method)
{
    // Filled once, at the first lookup. emplace keeps the first row of a repeated name, so a
    // second row with the same name would not be reached.
    static const auto index = [] {
        std::unordered_map<std::string, const MethodRow*> byName;
        for (const auto& row : methodRows())
            byName.emplace(row.method, &row);
        return byName;
    }();
    const auto found = index.find(method);
    return found == index.end() ? nullptr : found->second;
}

// A failure leaves as an exception and nothing is sent from here, so turning it into an answer is
// up to the caller.
void methodIm(const PortModel& request, VelmoraSdkFfiBindings& core, SendPortMap& waiting)
{
    const MethodRow* row = findMethodRow(request.method);
    if (row == nullptr)
        throw std::runtime_error("没有名为 " + request.method + " 的 IM 方法");
    // Applies to every row, even "version", which reads nothing from the map.
    if (!request.data.is_object())
        throw std::runtime_error("请求数据应为 JSON 对象");
    // The hook holds row, request and waiting by reference, which is enough because invoke runs it
    // before it returns.
    const Json result = row->invoke(core, request.data, [&] {
        // Rows answered now have nothing to file and may come without a reply port.
        if (row->reply != Reply::later)
            return;
        if (!request.sendPort)
            throw std::runtime_error("请求没有应答端口");
        // invoke has already read this id as a text, so at() and get() succeed here. Ids must be
        // unique among the waiting requests, since a repeated one replaces the port filed before.
        waiting[request.data.at("operationID").get<std::string>()] = *request.sendPort;
    });
    // For a later row the result is null and is not sent, as its port now waits in the map. A row
    // answered now that has no port still makes its call, and the result is dropped.
    if (row->reply != Reply::later && request.sendPort)
        request.sendPort->send(PortResult::success(result));
}
