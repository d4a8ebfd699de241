/*
 * Translates the reply envelope and the call-room credentials between JSON and plain structs.
 * Missing envelope fields get fallbacks, while certificate fields stay optional, so absent differs
 * from blank.
 */
#include "models/api_resp.h"

namespace velmora_common {

ApiResp ApiResp::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Null when there is no value; the envelope then holds a null Json, which Apis::getTokenForRTC
    // rejects because it is not an object.
    const Json* data = in.value("data");
    return {
        .errCode = in.integer("errCode").value_or(-1),
        .errMsg = in.text("errMsg").value_or(QString()),
        .errDlt = in.text("errDlt").value_or(QString()),
        .data = data ? *data : Json(),
    };
}

Json ApiResp::toJson() const
{
    return JsonFieldWriter()
        .put("errCode", errCode)
        .put("errMsg", errMsg)
        .put("errDlt", errDlt)
        .putJson("data", data)
        .take();
}

SignalingCertificate SignalingCertificate::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .token = in.text("token"),
        .roomID = in.text("roomID"),
        .serverUrl = in.text("serverUrl"),
        .busyLineUserIDList = in.texts("busyLineUserIDList"),
    };
}

Json SignalingCertificate::toJson() const
{
    return JsonFieldWriter()
        .put("token", token)
        .put("roomID", roomID)
        .put("serverUrl", serverUrl)
        .put("busyLineUserIDList", busyLineUserIDList)
        .take();
}

} // namespace velmora_common
