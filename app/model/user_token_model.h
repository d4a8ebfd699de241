// The signed-in user's login record, held as `Global::token` and stored under "user_token".
// `token` is a credential: never logged or shown.
#pragma once

#include "utils/json.h"
#include <QString>
#include <optional>

struct UserTokenModel {
    std::optional<QString> userId; // "user_id"
    std::optional<QString> imToken; // "im_token"
    std::optional<QString> token; // "token", sent as issued in `Authorization`
    std::optional<QString> openid; // "openid", sent in `open-id`

    // Missing keys and nulls give empty texts; a non-text value throws JsonReadError.
    static UserTokenModel fromJson(const Json& json);
    // {"user_id", "im_token", "token", "openid"}; absent fields are null.
    Json toJson() const;

    bool operator==(const UserTokenModel&) const = default;
};
