/*
 * Converts notice details between JSON and plain records, one pair of methods per kind of notice.
 * Each fromJson wraps the JSON in a JsonFieldReader and fills the record by key, and each toJson
 * chains a JsonFieldWriter and ends with take, which hands over the finished JSON. No state is
 * shared between calls, and no decoder here demands a field, so callers must test each optional
 * before using it. The key strings are repeated in both methods of a pair and have to be changed
 * together.
 */
#include "models/notification_records.h"

// Plain values and the four media records are decoded side by side. The decoder does not check
// that the media present agrees with `mixType`, so code that picks a media record by that value
// must still test the optional.
OANotification OANotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Designated initializers must follow the declaration order of the struct, here and in the
    // other decoders. A new field therefore goes in the same position in the header and in this
    // list, or the code does not compile.
    return {
        .notificationName = in.text("notificationName"),
        .notificationFaceURL = in.text("notificationFaceURL"),
        .notificationType = in.integer("notificationType"),
        .text = in.text("text"),
        .externalUrl = in.text("externalUrl"),
        .mixType = in.integer("mixType"),
        .pictureElem = in.record<PictureElem>("pictureElem"),
        .soundElem = in.record<SoundElem>("soundElem"),
        .videoElem = in.record<VideoElem>("videoElem"),
        .fileElem = in.record<FileElem>("fileElem"),
        .ex = in.text("ex"),
    };
}

// The two kinds of writer call differ in what an absent field leaves behind: `put` writes its key
// in any case, while putRecordIfPresent leaves the key out. A notice with only a picture thus has
// "pictureElem" but no "soundElem", "videoElem" or "fileElem".
Json OANotification::toJson() const
{
    return JsonFieldWriter()
        .put("notificationName", notificationName)
        .put("notificationFaceURL", notificationFaceURL)
        .put("notificationType", notificationType)
        .put("text", text)
        .put("externalUrl", externalUrl)
        .put("mixType", mixType)
        .putRecordIfPresent("pictureElem", pictureElem)
        .putRecordIfPresent("soundElem", soundElem)
        .putRecordIfPresent("videoElem", videoElem)
        .putRecordIfPresent("fileElem", fileElem)
        .put("ex", ex)
        .take();
}

// One record serves several group notices, so the fields filled depend on the notice. The record
// does not keep which one it came from; that is known only from the content type of the message.
GroupNotification GroupNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .groupOwnerUser = in.record<GroupMembersInfo>("groupOwnerUser"),
        .memberList = in.records<GroupMembersInfo>("memberList"),
    };
}

// Each part is tested on its own, so a record with only `group` and `opUser` gives an object with
// just those two keys.
Json GroupNotification::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordIfPresent("groupOwnerUser", groupOwnerUser)
        .putRecordsIfPresent("memberList", memberList)
        .take();
}

// Shares "group" and "opUser" with the removal notice; only the key of the user list tells the two
// apart.
InvitedJoinGroupNotification InvitedJoinGroupNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .invitedUserList = in.records<GroupMembersInfo>("invitedUserList"),
    };
}

// An absent `invitedUserList` leaves its key out. An empty list is a different state, since the
// optional then holds a value.
Json InvitedJoinGroupNotification::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordsIfPresent("invitedUserList", invitedUserList)
        .take();
}

// The users removed are read from "kickedUserList", while `opUser` is kept apart as a single
// member record.
KickedGroupMemeberNotification KickedGroupMemeberNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .kickedUserList = in.records<GroupMembersInfo>("kickedUserList"),
    };
}

Json KickedGroupMemeberNotification::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordsIfPresent("kickedUserList", kickedUserList)
        .take();
}

// Has no `opUser`, unlike most group notices here: the member who left is the only user in the
// record.
QuitGroupNotification QuitGroupNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {.group = in.record<GroupInfo>("group"), .quitUser = in.record<GroupMembersInfo>("quitUser")};
}

Json QuitGroupNotification::toJson() const
{
    return JsonFieldWriter().putRecordIfPresent("group", group).putRecordIfPresent("quitUser", quitUser).take();
}

// Mirrors the quit notice, with the member under "entrantUser" in place of "quitUser".
EnterGroupNotification EnterGroupNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {.group = in.record<GroupInfo>("group"), .entrantUser = in.record<GroupMembersInfo>("entrantUser")};
}

Json EnterGroupNotification::toJson() const
{
    return JsonFieldWriter().putRecordIfPresent("group", group).putRecordIfPresent("entrantUser", entrantUser).take();
}

// Only the new owner has a field of its own; a previous owner can be known from this record only
// as far as `opUser` tells it.
GroupRightsTransferNoticication GroupRightsTransferNoticication::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .newGroupOwner = in.record<GroupMembersInfo>("newGroupOwner"),
    };
}

Json GroupRightsTransferNoticication::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordIfPresent("newGroupOwner", newGroupOwner)
        .take();
}

// `mutedUser` and `mutedSeconds` are read independently, so a duration can be present without a
// user. Test `mutedUser` before naming a member.
MuteMemberNotification MuteMemberNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .mutedUser = in.record<GroupMembersInfo>("mutedUser"),
        .mutedSeconds = in.integer("mutedSeconds"),
    };
}

// Mixes both kinds of writer call: for a mute of the whole group the "mutedUser" key is missing,
// yet "mutedSeconds" is there.
Json MuteMemberNotification::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordIfPresent("mutedUser", mutedUser)
        .put("mutedSeconds", mutedSeconds)
        .take();
}

// Carries the member record as `changedUser` without saying which of its data changed or what the
// old values were.
GroupMemberInfoChangedNotification GroupMemberInfoChangedNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .group = in.record<GroupInfo>("group"),
        .opUser = in.record<GroupMembersInfo>("opUser"),
        .changedUser = in.record<GroupMembersInfo>("changedUser"),
    };
}

Json GroupMemberInfoChangedNotification::toJson() const
{
    return JsonFieldWriter()
        .putRecordIfPresent("group", group)
        .putRecordIfPresent("opUser", opUser)
        .putRecordIfPresent("changedUser", changedUser)
        .take();
}

// `isPrivate` has three states: true, false and absent. Testing only whether the optional holds a
// value would take a switch-off for a switch-on.
BurnAfterReadingNotification BurnAfterReadingNotification::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {.recvID = in.text("recvID"), .sendID = in.text("sendID"), .isPrivate = in.flag("isPrivate")};
}

Json BurnAfterReadingNotification::toJson() const
{
    return JsonFieldWriter().put("recvID", recvID).put("sendID", sendID).put("isPrivate", isPrivate).take();
}
