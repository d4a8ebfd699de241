// Friends of the signed-in user, friend requests and the blacklist.
#include "records.h"

namespace velmora_core {
namespace {

// Friendship is directional in the table: this looks only at the row held by owner. makeFriends
// writes both directions and deleteFriend removes both, which keeps the two users' answers the
// same.
bool isFriend(Store& store, const std::string& owner, const std::string& userID)
{
    return store.queryOne("SELECT 1 FROM friends WHERE owner_user_id = ? AND friend_user_id = ?", {owner, userID})
        .has_value();
}

bool isBlocked(Store& store, const std::string& owner, const std::string& userID)
{
    return store.queryOne("SELECT 1 FROM blacklist WHERE owner_user_id = ? AND blocked_user_id = ?", {owner, userID})
        .has_value();
}

// Starts from the user's profile and adds the fields of owner's friend row. A missing row is not
// an error but gives an empty remark and createTime 0, so the call has to come while the row
// exists.
json friendJson(Store& store, const std::string& owner, const std::string& userID)
{
    json user = userJson(store, userID);
    const auto row = store.queryOne(
        "SELECT remark, create_time FROM friends WHERE owner_user_id = ? AND friend_user_id = ?", {owner, userID});
    user["remark"] = row ? row->text(0) : "";
    user["createTime"] = row ? row->integer(1) : 0;
    user["addSource"] = 1;
    user["operatorUserID"] = owner;
    return user;
}

// Joins chosen profile fields with the blacklist row; without that row createTime is 0 and ex is
// empty.
json blacklistJson(Store& store, const std::string& owner, const std::string& userID)
{
    const json user = userJson(store, userID);
    const auto row = store.queryOne(
        "SELECT create_time, ex FROM blacklist WHERE owner_user_id = ? AND blocked_user_id = ?", {owner, userID});
    return {{"userID", userID}, {"nickname", user["nickname"]}, {"faceURL", user["faceURL"]},
        {"gender", user["gender"]}, {"createTime", row ? row->integer(0) : 0}, {"addSource", 1},
        {"operatorUserID", owner}, {"ex", row ? row->text(1) : ""}};
}

// The "data" object of the friend-request operations, with its texts.
std::pair<std::string, std::string> requestData(const json& arguments, const char* messageKey)
{
    // A missing data key makes at() throw the JSON library's own exception, while a data value of
    // the wrong type raises the CoreError below.
    const json& data = arguments.at("data");
    if (!data.is_object())
        throw CoreError(kErrorArguments, "参数 data 应为对象");
    return {textArgument(data, "toUserID"), textArgument(data, messageKey)};
}

// Keeps the order and the duplicates of ids and silently leaves out those who are not friends of
// the signed-in user. With filterBlack set, friends on the blacklist are left out too; blocking
// alone does not end a friendship.
json friendList(Core& core, const std::vector<std::string>& ids, bool filterBlack)
{
    const std::string owner = core.self().userID;
    json list = json::array();
    for (const auto& id : ids) {
        if (isFriend(core.store(), owner, id) && !(filterBlack && isBlocked(core.store(), owner, id)))
            list.push_back(friendJson(core.store(), owner, id));
    }
    return list;
}

// Ids come oldest friendship first, with the id breaking ties so the order is stable. friendList
// keeps that order and applies the blacklist filter.
json getFriendList(Core& core, const json& arguments)
{
    std::vector<std::string> ids;
    for (const auto& row : core.store().query(
             "SELECT friend_user_id FROM friends WHERE owner_user_id = ? ORDER BY create_time, friend_user_id",
             {core.self().userID}))
        ids.push_back(row.text(0));
    return friendList(core, ids, arguments.value("filterBlack", false));
}

json getSpecifiedFriendsInfo(Core& core, const json& arguments)
{
    return friendList(core, textListArgument(arguments, "userIDList"), arguments.value("filterBlack", false));
}

json checkFriend(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    json list = json::array();
    // Every requested id gets an entry, in the given order, 1 for a friend and 0 otherwise, so an
    // unknown user reads as 0 and not as an error.
    for (const auto& id : textListArgument(arguments, "userIDList"))
        list.push_back({{"userID", id}, {"result", isFriend(core.store(), owner, id) ? 1 : 0}});
    return list;
}

// Stores a request and makes no friendship yet; that waits until the recipient's answer goes
// through handleApplication.
json addFriend(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const auto [toUserID, reqMsg] = requestData(arguments, "reqMsg");
    if (toUserID.empty() || toUserID == owner)
        throw CoreError(kErrorArguments, "不能添加该用户为好友");
    if (isFriend(core.store(), owner, toUserID))
        throw CoreError(kErrorArguments, "已经是好友");
    ensureUser(core.store(), toUserID);
    // REPLACE drops a row with the same key, so a repeated request starts afresh: columns not
    // listed, handle_result among them, take the table's defaults.
    core.store().execute("INSERT OR REPLACE INTO friend_requests (from_user_id, to_user_id, req_msg, create_time) "
                         "VALUES (?, ?, ?, ?)",
        {owner, toUserID, reqMsg, nowMs()});
    core.emitJson("OnFriendApplicationAdded", friendApplicationJson(core.store(), owner, toUserID));
    return "";
}

// Answers the pending request that `fromUserID` sent to the signed-in user.
json handleApplication(Core& core, const json& arguments, bool accept)
{
    const std::string owner = core.self().userID;
    // The key read is still toUserID, but here it names the other side, the user who sent the
    // request.
    const auto [fromUserID, handleMsg] = requestData(arguments, "handleMsg");
    const auto pending = core.store().queryOne(
        "SELECT handle_result FROM friend_requests WHERE from_user_id = ? AND to_user_id = ?", {fromUserID, owner});
    // handle_result is 0 while a request waits, 1 once accepted and -1 once refused, so a request
    // that was already answered fails here and no second event goes out.
    if (!pending || pending->integer(0) != 0)
        throw CoreError(kErrorNotFound, "没有待处理的好友申请");
    core.store().execute("UPDATE friend_requests SET handle_result = ?, handle_msg = ?, handle_time = ? "
                         "WHERE from_user_id = ? AND to_user_id = ?",
        {int64_t(accept ? 1 : -1), handleMsg, nowMs(), fromUserID, owner});
    // Read back after the UPDATE so the event carries the new result, message and handlerUserID.
    const json application = friendApplicationJson(core.store(), fromUserID, owner);
    if (!accept) {
        core.emitJson("OnFriendApplicationRejected", application);
        return "";
    }
    core.emitJson("OnFriendApplicationAccepted", application);
    makeFriends(core, fromUserID);
    return "";
}

json acceptFriendApplication(Core& core, const json& arguments)
{
    return handleApplication(core, arguments, true);
}

json refuseFriendApplication(Core& core, const json& arguments)
{
    return handleApplication(core, arguments, false);
}

// Answered requests are listed with the waiting ones; handleResult tells them apart. For equal
// times the higher rowid comes first.
json getFriendApplicationListAsRecipient(Core& core, const json&)
{
    const std::string owner = core.self().userID;
    json list = json::array();
    for (const auto& row : core.store().query(
             "SELECT from_user_id FROM friend_requests WHERE to_user_id = ? ORDER BY create_time DESC, rowid DESC",
             {owner}))
        list.push_back(friendApplicationJson(core.store(), row.text(0), owner));
    return list;
}

json deleteFriend(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string userID = textArgument(arguments, "userID");
    if (!isFriend(core.store(), owner, userID))
        throw CoreError(kErrorNotFound, "不是好友: " + userID);
    // Built before the DELETE, since afterwards friendJson would find no row and report an empty
    // remark and createTime 0.
    const json entry = friendJson(core.store(), owner, userID);
    // Both directions go in one statement, so neither user keeps the other.
    core.store().execute("DELETE FROM friends WHERE (owner_user_id = ? AND friend_user_id = ?) OR "
                         "(owner_user_id = ? AND friend_user_id = ?)",
        {owner, userID, userID, owner});
    core.emitJson("OnFriendDeleted", entry);
    return "";
}

// Only the blacklist changes: a blocked friend keeps the friend row and is left out of friend
// lists only where filterBlack is set.
json addBlacklist(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string userID = textArgument(arguments, "userID");
    ensureUser(core.store(), userID);
    core.store().execute("INSERT OR REPLACE INTO blacklist (owner_user_id, blocked_user_id, ex, create_time) "
                         "VALUES (?, ?, ?, ?)",
        {owner, userID, textArgument(arguments, "ex"), nowMs()});
    core.emitJson("OnBlackAdded", blacklistJson(core.store(), owner, userID));
    return "";
}

json removeBlacklist(Core& core, const json& arguments)
{
    const std::string owner = core.self().userID;
    const std::string userID = textArgument(arguments, "userID");
    if (!isBlocked(core.store(), owner, userID))
        throw CoreError(kErrorNotFound, "不在黑名单中: " + userID);
    // Taken before the DELETE, or the event would lose ex and createTime.
    const json entry = blacklistJson(core.store(), owner, userID);
    core.store().execute("DELETE FROM blacklist WHERE owner_user_id = ? AND blocked_user_id = ?", {owner, userID});
    core.emitJson("OnBlackDeleted", entry);
    return "";
}

json getBlackList(Core& core, const json&)
{
    const std::string owner = core.self().userID;
    json list = json::array();
    for (const auto& row : core.store().query(
             "SELECT blocked_user_id FROM blacklist WHERE owner_user_id = ? ORDER BY create_time", {owner}))
        list.push_back(blacklistJson(core.store(), owner, row.text(0)));
    return list;
}

} // namespace

void makeFriends(Core& core, const std::string& userID)
{
    const std::string owner = core.self().userID;
    ensureUser(core.store(), userID);
    // INSERT OR IGNORE leaves a row with the same key alone, so its remark and create_time
    // survive. For owner u1 and friend u2 the loop writes (u1, u2) and (u2, u1).
    for (const auto& [a, b] : {std::pair{owner, userID}, std::pair{userID, owner}})
        core.store().execute("INSERT OR IGNORE INTO friends (owner_user_id, friend_user_id, create_time) "
                             "VALUES (?, ?, ?)",
            {a, b, nowMs()});
    core.emitJson("OnFriendAdded", friendJson(core.store(), owner, userID));
}

// The direction counts: the first id is the sender, the second the recipient, and swapping them
// looks up another request. Throws if no row exists, so a new request must be stored before this
// is called.
json friendApplicationJson(Store& store, const std::string& fromUserID, const std::string& toUserID)
{
    const auto row = store.queryOne("SELECT req_msg, handle_result, handle_msg, create_time, handle_time "
                                    "FROM friend_requests WHERE from_user_id = ? AND to_user_id = ?",
        {fromUserID, toUserID});
    if (!row)
        throw CoreError(kErrorNotFound, "好友申请不存在");
    const json from = userJson(store, fromUserID);
    const json to = userJson(store, toUserID);
    // handlerUserID stays empty while handle_result is 0 and is the recipient afterwards. The row
    // indexes follow the SELECT: 0 req_msg, 1 handle_result, 2 handle_msg, 3 create_time, 4
    // handle_time.
    return {{"fromUserID", fromUserID}, {"fromNickname", from["nickname"]}, {"fromFaceURL", from["faceURL"]},
        {"fromGender", from["gender"]}, {"toUserID", toUserID}, {"toNickname", to["nickname"]},
        {"toFaceURL", to["faceURL"]}, {"toGender", to["gender"]}, {"handleResult", row->integer(1)},
        {"reqMsg", row->text(0)}, {"createTime", row->integer(3)},
        {"handlerUserID", row->integer(1) == 0 ? "" : toUserID}, {"handleMsg", row->text(2)},
        {"handleTime", row->integer(4)}, {"ex", ""}};
}

void addFriendOperations(OperationTable& table)
{
    table["GetFriendList"] = getFriendList;
    table["GetSpecifiedFriendsInfo"] = getSpecifiedFriendsInfo;
    table["CheckFriend"] = checkFriend;
    table["AddFriend"] = addFriend;
    table["AcceptFriendApplication"] = acceptFriendApplication;
    table["RefuseFriendApplication"] = refuseFriendApplication;
    table["GetFriendApplicationListAsRecipient"] = getFriendApplicationListAsRecipient;
    table["DeleteFriend"] = deleteFriend;
    table["AddBlacklist"] = addBlacklist;
    table["RemoveBlacklist"] = removeBlacklist;
    table["GetBlackList"] = getBlackList;
}

} // namespace velmora_core
