// RevokedInfo: who revoked which message and when; the data of the revocation event and the
// detail of a revoke notice (content type 2101). A plain value; toJson writes exactly the keys
// that fromJson reads, so a notice's detail decodes back unchanged.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <optional>

struct RevokedInfo {
    std::optional<QString> revokerID;
    std::optional<qint64> revokerRole;
    std::optional<QString> revokerNickname;
    std::optional<QString> clientMsgID;
    std::optional<qint64> revokeTime;
    std::optional<qint64> sourceMessageSendTime;
    std::optional<QString> sourceMessageSendID;
    std::optional<QString> sourceMessageSenderNickname;
    std::optional<qint64> sessionType;

    static RevokedInfo fromJson(const Json& json);
    Json toJson() const;
};
