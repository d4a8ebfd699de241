// The records decoded from the detail of a notice message (Message::notificationElem->detail):
// the official-account notice, the group notices and the private-chat switch notice. Plain
// values that own their nested group, member and media records; every field may be absent.
// The group notices write each nested record or list only when it is present.
#pragma once

#include "models/group_info.h"
#include "models/media_elements.h"
#include "utils/json_fields.h"

#include <QList>
#include <QString>
#include <optional>

// Official-account notice (content type 1400); `text` is its summary.
struct OANotification {
    std::optional<QString> notificationName;
    std::optional<QString> notificationFaceURL;
    std::optional<qint64> notificationType;
    std::optional<QString> text;
    std::optional<QString> externalUrl;
    std::optional<qint64> mixType;
    std::optional<PictureElem> pictureElem;
    std::optional<SoundElem> soundElem;
    std::optional<VideoElem> videoElem;
    std::optional<FileElem> fileElem;
    std::optional<QString> ex;

    static OANotification fromJson(const Json& json);
    Json toJson() const;
};

// Group created, group data changed, group dismissed, group name changed.
struct GroupNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<GroupMembersInfo> groupOwnerUser;
    std::optional<QList<GroupMembersInfo>> memberList;

    static GroupNotification fromJson(const Json& json);
    Json toJson() const;
};

// Members invited.
struct InvitedJoinGroupNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<QList<GroupMembersInfo>> invitedUserList;

    static InvitedJoinGroupNotification fromJson(const Json& json);
    Json toJson() const;
};

// Members removed.
struct KickedGroupMemeberNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<QList<GroupMembersInfo>> kickedUserList;

    static KickedGroupMemeberNotification fromJson(const Json& json);
    Json toJson() const;
};

// A member quit.
struct QuitGroupNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> quitUser;

    static QuitGroupNotification fromJson(const Json& json);
    Json toJson() const;
};

// A member joined.
struct EnterGroupNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> entrantUser;

    static EnterGroupNotification fromJson(const Json& json);
    Json toJson() const;
};

// Group ownership transferred.
struct GroupRightsTransferNoticication {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<GroupMembersInfo> newGroupOwner;

    static GroupRightsTransferNoticication fromJson(const Json& json);
    Json toJson() const;
};

// Muting of a member or of the whole group (then without `mutedUser`); "mutedSeconds" is always
// written.
struct MuteMemberNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<GroupMembersInfo> mutedUser;
    std::optional<qint64> mutedSeconds;

    static MuteMemberNotification fromJson(const Json& json);
    Json toJson() const;
};

// A member's group data changed.
struct GroupMemberInfoChangedNotification {
    std::optional<GroupInfo> group;
    std::optional<GroupMembersInfo> opUser;
    std::optional<GroupMembersInfo> changedUser;

    static GroupMemberInfoChangedNotification fromJson(const Json& json);
    Json toJson() const;
};

// Private chat switched on (`isPrivate` true) or off in a one-to-one chat.
struct BurnAfterReadingNotification {
    std::optional<QString> recvID;
    std::optional<QString> sendID;
    std::optional<bool> isPrivate;

    static BurnAfterReadingNotification fromJson(const Json& json);
    Json toJson() const;
};
