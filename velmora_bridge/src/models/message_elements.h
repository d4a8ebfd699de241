// The element records in which a Message holds its text-like content, its notice detail and the
// state attached to it. Each element belongs to the message that holds it; every field may be
// absent. toJson writes every key in the order of the fields, absent ones as null.
#pragma once

#include "utils/json_fields.h"

#include <QList>
#include <QString>
#include <optional>

// Plain text (content type 101).
struct TextElem {
    std::optional<QString> content;

    static TextElem fromJson(const Json& json);
    Json toJson() const;
};

// One marked part of an advanced text.
struct MessageEntity {
    std::optional<QString> type;
    std::optional<qint64> offset;
    std::optional<qint64> length;
    std::optional<QString> url;
    std::optional<QString> ex;

    static MessageEntity fromJson(const Json& json);
    Json toJson() const;
};

// Text with marked parts.
struct AdvancedTextElem {
    std::optional<QString> text;
    std::optional<QList<MessageEntity>> messageEntityList;

    static AdvancedTextElem fromJson(const Json& json);
    Json toJson() const;
};

// One mentioned user of a text with mentions.
struct AtUserInfo {
    std::optional<QString> atUserID;
    std::optional<QString> groupNickname;

    static AtUserInfo fromJson(const Json& json);
    Json toJson() const;
};

// A shared contact (content type 108).
struct CardElem {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<QString> ex;

    static CardElem fromJson(const Json& json);
    Json toJson() const;
};

// Read counts of a group message; both counts are 0 when the JSON lacks them.
struct GroupHasReadInfo {
    qint64 hasReadCount = 0;
    qint64 unreadCount = 0;

    static GroupHasReadInfo fromJson(const Json& json);
    Json toJson() const;
};

// Read state and private-chat settings attached to any message.
struct AttachedInfoElem {
    std::optional<GroupHasReadInfo> groupHasReadInfo;
    std::optional<bool> isPrivateChat;
    std::optional<qint64> hasReadTime;
    std::optional<qint64> burnDuration;
    std::optional<bool> notSenderNotificationPush;

    static AttachedInfoElem fromJson(const Json& json);
    Json toJson() const;
};

// A sticker or emoji (content type 115).
struct FaceElem {
    std::optional<qint64> index;
    std::optional<QString> data;

    static FaceElem fromJson(const Json& json);
    Json toJson() const;
};

// Detail of a notice (content types from 1000 up): `detail` is the JSON text of the notice record.
struct NotificationElem {
    std::optional<QString> detail;
    std::optional<QString> defaultTips;

    static NotificationElem fromJson(const Json& json);
    Json toJson() const;
};

// A custom payload (content type 110): `data` is a JSON text with "customType" and "data".
struct CustomElem {
    std::optional<QString> data;
    std::optional<QString> extension;
    std::optional<QString> description;

    static CustomElem fromJson(const Json& json);
    Json toJson() const;
};

// A typing signal (content type 113): "yes" while the peer types, "no" when it stops.
struct TypingElem {
    std::optional<QString> msgTips;

    static TypingElem fromJson(const Json& json);
    Json toJson() const;
};
