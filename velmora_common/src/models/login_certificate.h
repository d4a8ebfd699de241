// LoginCertificate: the IM login kept across runs (the application user id, the IM core's token
// and the application server's token). A plain value; stored by DataSp under "loginCertificate".
#pragma once

#include "utils/json_fields.h"

#include <QString>

namespace velmora_common {

struct LoginCertificate {
    QString userID;
    QString imToken;
    // Sent as the "token" header of the IM-side server calls.
    QString chatToken;

    // "" for a missing or null key; a value of another type throws JsonReadError.
    static LoginCertificate fromJson(const Json& json);
    Json toJson() const;
};

} // namespace velmora_common
