/*
 * Turns the login record into JSON and back under the same four keys; a field absent on writing
 * becomes null and is read again as an empty text.
 */
#include "model/user_token_model.h"

#include "utils/json_read.h"

UserTokenModel UserTokenModel::fromJson(const Json& json)
{
    json_read::requireObject(json, "user_token");
    return {json_read::text(json, "user_id"), json_read::text(json, "im_token"), json_read::text(json, "token"),
        json_read::text(json, "openid")};
}

Json UserTokenModel::toJson() const
{
    auto field = [](const std::optional<QString>& value) { return value ? Json(*value) : Json(); };
    return {
        {"user_id", field(userId)}, {"im_token", field(imToken)}, {"token", field(token)}, {"openid", field(openid)}};
}
