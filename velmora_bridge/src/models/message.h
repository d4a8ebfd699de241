// Message: the one record of an instant message (chat message, notice or typing signal) as the IM
// core describes it, with the elements that nest whole messages (quote, merged forward, text with
// mentions) and the offline-push settings. Plain values owned by whoever decoded or built them.
#pragma once

#include "models/boxed.h"
#include "models/media_elements.h"
#include "models/message_elements.h"
#include "models/message_types.h"
#include "utils/json_fields.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Message;

// What a receiver who is offline is pushed.
struct OfflinePushInfo {
    std::optional<QString> title;
    std::optional<QString> desc;
    std::optional<QString> ex;
    std::optional<QString> iOSPushSound;
    std::optional<bool> iOSBadgeCount;

    static OfflinePushInfo fromJson(const Json& json);
    Json toJson() const;
};

// A reply that quotes another message; a "quoteMessage" that is not an object is dropped.
struct QuoteElem {
    std::optional<QString> text;
    Boxed<Message> quoteMessage;

    static QuoteElem fromJson(const Json& json);
    Json toJson() const;
};

// Several messages forwarded as one record of a chat.
struct MergeElem {
    std::optional<QString> title;
    std::optional<QStringList> abstractList;
    std::optional<QList<Message>> multiMessage;

    static MergeElem fromJson(const Json& json);
    Json toJson() const;
};

// Text that mentions users; ids given as numbers are read as their decimal text.
struct AtTextElem {
    std::optional<QString> text;
    std::optional<QStringList> atUserList;
    std::optional<bool> isAtSelf;
    std::optional<QList<AtUserInfo>> atUsersInfo;
    Boxed<Message> quoteMessage;

    static AtTextElem fromJson(const Json& json);
    Json toJson() const;
};

struct Message {
    // Messages nest messages (quotes, merged forwards); deeper input fails to decode, so that
    // outside input cannot exhaust the stack.
    static constexpr int kMaxNesting = 64;

    std::optional<QString> projectId;
    // The identity of a message for equality, update, revocation and read receipts.
    std::optional<QString> clientMsgID;
    std::optional<QString> serverMsgID;
    std::optional<qint64> createTime;
    std::optional<qint64> sendTime;
    std::optional<qint64> sessionType;
    std::optional<QString> sendID;
    std::optional<QString> recvID;
    std::optional<qint64> msgFrom;
    std::optional<qint64> contentType;
    std::optional<qint64> senderPlatformID;
    std::optional<QString> senderNickname;
    std::optional<QString> senderFaceUrl;
    std::optional<QString> groupID;
    std::optional<QString> localEx;
    std::optional<qint64> seq;
    std::optional<bool> isRead;
    std::optional<qint64> hasReadTime;
    std::optional<qint64> status;
    std::optional<bool> isReact;
    std::optional<bool> isExternalExtensions;
    std::optional<OfflinePushInfo> offlinePush;
    std::optional<QString> attachedInfo;
    std::optional<QString> ex;
    // The application's local annotations ("showTime", "taskStatus", "validPath_<path>"); always
    // a JSON object.
    Json exMap = Json::object();
    std::optional<PictureElem> pictureElem;
    std::optional<SoundElem> soundElem;
    std::optional<VideoElem> videoElem;
    std::optional<FileElem> fileElem;
    std::optional<AtTextElem> atTextElem;
    std::optional<LocationElem> locationElem;
    std::optional<CustomElem> customElem;
    std::optional<QuoteElem> quoteElem;
    std::optional<MergeElem> mergeElem;
    std::optional<NotificationElem> notificationElem;
    std::optional<FaceElem> faceElem;
    std::optional<AttachedInfoElem> attachedInfoElem;
    std::optional<TextElem> textElem;
    std::optional<CardElem> cardElem;
    std::optional<AdvancedTextElem> advancedTextElem;
    std::optional<TypingElem> typingElem;

    // Throws JsonReadError when a present value has the wrong JSON type.
    static Message fromJson(const Json& json);
    // All 41 keys, absent fields as null.
    Json toJson() const;

    // Takes over every field of a later copy of the same message (equal by clientMsgID) except
    // clientMsgID, localEx, isReact and isExternalExtensions; does nothing for another message.
    void update(const Message& other);

    // Equal when both clientMsgID are equal (two absent ids count as equal).
    friend bool operator==(const Message& a, const Message& b) { return a.clientMsgID == b.clientMsgID; }
};

size_t qHash(const Message& message, size_t seed = 0);
