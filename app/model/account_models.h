// The records of the account operations (LoginAPI, FriendAPI): the sign-in answer, the user's
// organisations, a user's profile, the AI-credit account and the users found by mobile number.
// Plain values read from the server's JSON.
#pragma once

#include "model/list_model.h"
#include "model/record_fields.h"

#include <QString>
#include <optional>

// The answer of sign-in. `token` and `im_token` are credentials: never logged or shown.
struct LoginResponseModel : record_fields::Record<LoginResponseModel> {
    static constexpr const char* kName = "LoginResponseModel";

    QString imToken; // "im_token"
    QString token;
    qint64 userId = 0; // "user_id"
    QString code;

    bool operator==(const LoginResponseModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("im_token", self.imToken);
        field("token", self.token);
        field("user_id", self.userId);
        field("code", self.code);
    }
};

// The organisations the signed-in user belongs to; the first entry's "id" is the user's open id.
struct OpenIdResponseModel : ListModel<OpenIdResponseModel> {
    static constexpr const char* kName = "OpenIdResponseModel";
};

// The users found for a mobile number ("avatar", "nickname", ...).
struct FriendListModel : ListModel<FriendListModel> {
    static constexpr const char* kName = "FriendListModel";
};

// A user's profile.
struct MyUserInfoResponseModel : record_fields::Record<MyUserInfoResponseModel> {
    static constexpr const char* kName = "MyUserInfoResponseModel";

    qint64 id = 0;
    QString avatar;
    QString username;
    QString nickname;
    QString email;
    QString mobile;
    qint64 sex = 0;
    QString remark;
    qint64 deptId = 0; // "dept_id", 0: none
    QString postIds; // "post_ids", the post ids as one text
    QString dept;
    QString post;
    QString open; // organisation name

    bool operator==(const MyUserInfoResponseModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("avatar", self.avatar);
        field("username", self.username);
        field("nickname", self.nickname);
        field("email", self.email);
        field("mobile", self.mobile);
        field("sex", self.sex);
        field("remark", self.remark);
        field("dept_id", self.deptId);
        field("post_ids", self.postIds);
        field("dept", self.dept);
        field("post", self.post);
        field("open", self.open);
    }
};

// The user's AI-credit account. Every member may be absent (the value made without arguments has
// none; `toJson` writes absent members as null); a read one always has `oneapiQuotePrice`, which
// must be a number or a numeric text.
// `key` and `token` are credentials: never logged or shown.
struct UserOneApiModel : record_fields::Record<UserOneApiModel> {
    static constexpr const char* kName = "UserOneApiModel";

    std::optional<qint64> id; // absent or below 1: the user has no account
    std::optional<QString> key;
    std::optional<qint64> oneapiQuote; // "oneapi_quote", the balance in tokens
    std::optional<double> oneapiQuotePrice; // "oneapi_quote_price", the balance in yuan
    std::optional<qint64> oneapiUseQuote; // "oneapi_use_quote", tokens used
    std::optional<qint64> oneapiUserId; // "oneapi_user_id"
    std::optional<QString> token;

    bool operator==(const UserOneApiModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("key", self.key);
        field("oneapi_quote", self.oneapiQuote);
        field("oneapi_quote_price", self.oneapiQuotePrice, record_fields::decimal);
        field("oneapi_use_quote", self.oneapiUseQuote);
        field("oneapi_user_id", self.oneapiUserId);
        field("token", self.token);
    }
};
