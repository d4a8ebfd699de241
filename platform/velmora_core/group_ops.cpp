// Groups, their members and the signed-in user's joined groups.
#include "records.h"

namespace velmora_core {
namespace {

// Throws kErrorNotFound for an unknown group, so callers that must tolerate one check first.
// memberCount is counted from group_members at each call, and a group with no group_status row
// reports 0. creatorUserID repeats the owner, since the query reads no separate creator.
json groupJson(Store& store, const std::string& groupID)
{
    const auto row = store.queryOne(
        "SELECT group_name, face_url, owner_user_id, ex, create_time FROM groups_info WHERE group_id = ?", {groupID});
    if (!row)
        throw CoreError(kErrorNotFound, "群组不存在: " + groupID);
    const auto count = store.queryOne("SELECT COUNT(*) FROM group_members WHERE group_id = ?", {groupID});
    const auto status = store.queryOne("SELECT status FROM group_status WHERE group_id = ?", {groupID});
    return {{"groupID", groupID}, {"groupName", row->text(0)}, {"notification", ""}, {"introduction", ""},
        {"faceURL", row->text(1)}, {"ownerUserID", row->text(2)}, {"createTime", row->integer(4)},
        {"memberCount", count ? count->integer(0) : 0}, {"status", status ? status->integer(0) : 0},
        {"creatorUserID", row->text(2)}, {"groupType", 2}, {"ex", row->text(3)}, {"needVerification", 0},
        {"lookMemberInfo", 0}, {"applyMemberFriend", 0}, {"notificationUpdateTime", 0}, {"notificationUserID", ""}};
}

// An empty optional means the user is not in the group; the profile is looked up only once
// membership is confirmed.
std::optional<json> memberJson(Store& store, const std::string& groupID, const std::string& userID)
{
    const auto row = store.queryOne(
        "SELECT role_level, join_time FROM group_members WHERE group_id = ? AND user_id = ?", {groupID, userID});
    if (!row)
        return std::nullopt;
    const json user = userJson(store, userID);
    return json{{"groupID", groupID}, {"userID", userID}, {"nickname", user["nickname"]}, {"faceURL", user["faceURL"]},
        {"roleLevel", row->integer(0)}, {"joinTime", row->integer(1)}, {"joinSource", 2}, {"operatorUserID", ""},
        {"ex", ""}, {"muteEndTime", 0}, {"appMangerLevel", 0}, {"inviterUserID", ""}};
}

json getGroupInfo(Core& core, const json& arguments)
{
    // The result is dropped: the call matters for the CoreError it can throw, which ends the
    // operation before any lookup.
    core.self();
    json list = json::array();
    for (const auto& id : textListArgument(arguments, "groupIDList")) {
        // Unknown ids are skipped here; groupJson would throw and lose the rest of the list.
        if (core.store().queryOne("SELECT 1 FROM groups_info WHERE group_id = ?", {id}))
            list.push_back(groupJson(core.store(), id));
    }
    return list;
}

json getSpecifiedGroupMembersInfo(Core& core, const json& arguments)
{
    core.self();
    const std::string groupID = textArgument(arguments, "groupID");
    groupJson(core.store(), groupID); // fails for an unknown group
    json list = json::array();
    for (const auto& id : textListArgument(arguments, "userIDList")) {
        if (auto member = memberJson(core.store(), groupID, id))
            list.push_back(std::move(*member));
    }
    return list;
}

json getJoinedGroupList(Core& core, const json&)
{
    json list = json::array();
    // groupJson throws if a membership names a group with no groups_info row, which would fail the
    // whole list. saveGroup writes the group before its members, so the rows it stores meet this
    // need.
    for (const auto& row : core.store().query(
             "SELECT group_id FROM group_members WHERE user_id = ? ORDER BY join_time, group_id", {core.self().userID}))
        list.push_back(groupJson(core.store(), row.text(0)));
    return list;
}

} // namespace

void saveGroup(Core& core, const json& group, const std::vector<std::string>& memberIDs)
{
    const std::string groupID = textArgument(group, "groupID");
    // Without ownerUserID in the JSON the first member becomes owner: for members u1 and u2 that
    // is u1, stored below with role 100 while u2 gets 20. An empty list leaves the owner empty.
    const std::string owner = group.value("ownerUserID", memberIDs.empty() ? "" : memberIDs.front());
    core.store().execute("INSERT OR REPLACE INTO groups_info (group_id, group_name, face_url, owner_user_id, ex, "
                         "create_time) VALUES (?, ?, ?, ?, ?, ?)",
        {groupID, group.value("groupName", ""), group.value("faceURL", ""), owner, group.value("ex", ""), nowMs()});
    // 0 normal; 1 banned, 2 dismissed, 3 closed (a finished project's group).
    core.store().execute("INSERT OR REPLACE INTO group_status (group_id, status) VALUES (?, ?)",
        {groupID, group.value("status", int64_t(0))});
    // Members are only added: INSERT OR IGNORE keeps a row with the same key, along with its role
    // and join time, and users absent from memberIDs are not removed. A caller cannot shrink a
    // group this way.
    for (const auto& userID : memberIDs) {
        ensureUser(core.store(), userID);
        core.store().execute("INSERT OR IGNORE INTO group_members (group_id, user_id, role_level, join_time) "
                             "VALUES (?, ?, ?, ?)",
            {groupID, userID, int64_t(userID == owner ? 100 : 20), nowMs()});
        if (core.isSelf(userID))
            core.emitJson("OnJoinedGroupAdded", groupJson(core.store(), groupID));
    }
}

void addGroupOperations(OperationTable& table)
{
    table["GetGroupInfo"] = getGroupInfo;
    table["GetSpecifiedGroupMembersInfo"] = getSpecifiedGroupMembersInfo;
    table["GetJoinedGroupList"] = getJoinedGroupList;
}

} // namespace velmora_core
