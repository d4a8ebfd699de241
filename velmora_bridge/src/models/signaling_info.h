// The call-invitation records: the IM core's own pair (VelmoraSignalingInfo with its
// VelmoraInvitationInfo), carried by the core's signalling events, and the application's pair
// (SignalingInfo with its InvitationInfo), carried in custom call messages. Plain values.
#pragma once

#include "models/message.h"
#include "utils/json_fields.h"

#include <QString>
#include <QStringList>
#include <optional>

// The IM core's invitation; "inviteeUserIDList" must be present when decoding.
struct VelmoraInvitationInfo {
    std::optional<QString> inviterUserID;
    QStringList inviteeUserIDList;
    std::optional<QString> groupID;
    std::optional<QString> roomID;
    std::optional<qint64> timeout;
    std::optional<qint64> initiateTime;
    // "audio" or "video".
    std::optional<QString> mediaType;
    std::optional<qint64> sessionType;
    std::optional<qint64> platformID;

    static VelmoraInvitationInfo fromJson(const Json& json);
    Json toJson() const;
};

// The data of the IM core's signalling events.
struct VelmoraSignalingInfo {
    std::optional<QString> opUserID;
    std::optional<VelmoraInvitationInfo> invitation;
    std::optional<OfflinePushInfo> offlinePushInfo;

    static VelmoraSignalingInfo fromJson(const Json& json);
    Json toJson() const;
};

// The application's invitation, sent as the "data" of call messages.
struct InvitationInfo {
    std::optional<QString> inviterUserID;
    std::optional<QStringList> inviteeUserIDList;
    std::optional<QString> groupID;
    std::optional<QString> roomID;
    std::optional<qint64> timeout;
    std::optional<QString> mediaType;
    std::optional<qint64> sessionType;
    std::optional<qint64> platformID;

    static InvitationInfo fromJson(const Json& json);
    Json toJson() const;
};

// A call signal for the call pages; received signals are built from a decoded InvitationInfo.
struct SignalingInfo {
    // The signed-in user when the application places the call.
    std::optional<QString> userID;
    InvitationInfo invitation;
    // Never set by the application; toJson writes null.
    std::optional<OfflinePushInfo> offlinePushInfo;

    Json toJson() const;
};
