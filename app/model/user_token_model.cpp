#include "model/user_token_model.h"

#include "utils/json_read.h"

UserTokenModel UserTokenModel::fromJson(const nlohmann::ordered_json& json)
{
    json_read::requireObject(json, "user_token");
    return {json_read::text(json, "user_id"), json_read::text(json, "im_token"), json_read::text(json, "token"),
        json_read::text(json, "openid")};
}

nlohmann::ordered_json UserTokenModel::toJson() const
{
    auto field = [](const std::optional<QString>& value) {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
    };
    return {
        {"user_id", field(userId)}, {"im_token", field(imToken)}, {"token", field(token)}, {"openid", field(openid)}};
}
