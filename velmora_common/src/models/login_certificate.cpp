/*
 * Converts the login record to and from JSON under the same three keys; since missing ones become
 * empty texts, an incomplete record still decodes.
 */
#include "models/login_certificate.h"

namespace velmora_common {

LoginCertificate LoginCertificate::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .userID = in.text("userID").value_or(QString()),
        .imToken = in.text("imToken").value_or(QString()),
        .chatToken = in.text("chatToken").value_or(QString()),
    };
}

Json LoginCertificate::toJson() const
{
    return JsonFieldWriter().put("userID", userID).put("imToken", imToken).put("chatToken", chatToken).take();
}

} // namespace velmora_common
