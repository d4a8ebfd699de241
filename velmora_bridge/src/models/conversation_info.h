// ConversationInfo: one conversation of the signed-in user as the IM core describes it, with its
// last message. A plain value owned by whoever decoded or built it; it owns its last message.
#pragma once

#include "models/message.h"
#include "utils/json_fields.h"

#include <QString>
#include <optional>

struct ConversationInfo {
    QString conversationID;
    // 1 one-to-one, 3 group (SessionType).
    std::optional<qint64> conversationType;
    std::optional<QString> userID;
    std::optional<QString> groupID;
    std::optional<QString> showName;
    std::optional<QString> faceURL;
    // 0 is the normal option, under which new messages sound.
    std::optional<qint64> recvMsgOpt;
    qint64 unreadCount = 0;
    std::optional<qint64> groupAtType;
    std::optional<Message> latestMsg;
    std::optional<qint64> latestMsgSendTime;
    std::optional<QString> draftText;
    std::optional<qint64> draftTextTime;
    std::optional<bool> isPinned;
    std::optional<bool> isPrivateChat;
    std::optional<qint64> burnDuration;
    std::optional<QString> ext;
    std::optional<QString> ex;
    std::optional<bool> isNotInGroup;

    // Fails when "conversationID" is missing, null or not a text, or another value has the wrong
    // JSON type. "latestMsg" may be a message object or its JSON text; a broken one is dropped
    // and the rest of the record still decoded.
    static ConversationInfo fromJson(const Json& json);
    // 19 keys; "latestMsg" as a nested object.
    Json toJson() const;

    friend bool operator==(const ConversationInfo& a, const ConversationInfo& b)
    {
        return a.conversationID == b.conversationID;
    }
};
