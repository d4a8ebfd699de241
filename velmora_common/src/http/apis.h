// The IM-side server calls made through HttpUtil: the credentials of a call room. Stateless.
#pragma once

#include "http/http_util.h"
#include "models/api_resp.h"

namespace velmora_common {

class Apis {
public:
    // Options whose only header is "token" = DataSp::chatToken() (no header without a stored
    // login certificate).
    static HttpUtil::Options chatTokenOptions();

    // POSTs {"room", "identity"} to Urls::getTokenForRTC(); the answer's data must be an object.
    // The certificate's roomID is the room asked for. A failure is logged and rethrown.
    static QCoro::Task<SignalingCertificate> getTokenForRTC(QString roomID, QString identity);
};

} // namespace velmora_common
