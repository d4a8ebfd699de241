// ApiResp: the reply envelope of the IM-side server interfaces, and SignalingCertificate: the
// credentials of one call room. Plain values owned by their caller.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmora_common {

struct ApiResp {
    qint64 errCode = -1; // 0 on success; -1 when missing or null
    QString errMsg; // the error for the program
    QString errDlt; // the error detail meant for the user
    Json data; // the answer proper; null when absent

    // A present errCode that is not an integer, or errMsg/errDlt that are not texts, throw.
    static ApiResp fromJson(const Json& json);
    Json toJson() const;
};

struct SignalingCertificate {
    std::optional<QString> token; // access token for the media room
    std::optional<QString> roomID;
    std::optional<QString> serverUrl; // the media server
    std::optional<QStringList> busyLineUserIDList; // users busy in another call

    static SignalingCertificate fromJson(const Json& json);
    Json toJson() const;
};

} // namespace velmora_common
