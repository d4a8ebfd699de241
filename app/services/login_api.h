// The account operations of the application server: sign-in, the user's organisations and
// profiles, the AI-credit account, profile and password changes (LoginAPI), serial numbers
// (BaseAPI), feedback (FeedbackAPI) and finding users by mobile number (FriendAPI). Stateless.
// Each operation sends the caller's map unchanged; a failed request ends it with ErrorEntity.
#pragma once

#include "model/account_models.h"

#include <QCoroTask>

class LoginAPI {
public:
    // {"account", "password" (MD5, 32 lower-case hex digits), "platform": 3, "code"}. Shows
    // "登录成功" on success; the record with empty texts otherwise.
    static QCoro::Task<LoginResponseModel> login(Json map);
    // `params` as the query (none by default); an empty list on failure.
    static QCoro::Task<OpenIdResponseModel> getOpenId(Json params = Json::object());
    // The signed-in user's profile ({"key": "val"}).
    static QCoro::Task<MyUserInfoResponseModel> getUserInfo(Json map);
    // Another user's profile ({"user_id"}).
    static QCoro::Task<MyUserInfoResponseModel> getUserOpenInfo(Json map);
    // The AI-credit account; no member set on failure.
    static QCoro::Task<UserOneApiModel> getUserOneInfo();
    // {"name", "avatar", "dept_id", "post_id", "remark"}; the server's "code".
    static QCoro::Task<qint64> updateUserInfo(Json map);
    // {"old_password", "new_password", "re_new_password"}, each an MD5 digest.
    static QCoro::Task<bool> updatePwd(Json map);
};

class BaseAPI {
public:
    // {"prefix"}: "data.sn" as text; the empty text on failure.
    static QCoro::Task<QString> getSn(Json map);
};

// The server's answer to a feedback: its "code" (-1 when the answer has none) and its "msg".
struct FeedbackAnswer {
    qint64 code = -1;
    QString msg;

    Json toJson() const { return {{"code", code}, {"msg", msg.toStdString()}}; }
};

class FeedbackAPI {
public:
    // {"type", "content", "images"}: the server's "code" and "msg", never a toast.
    static QCoro::Task<FeedbackAnswer> feedback(Json map);
};

class FriendAPI {
public:
    // {"mobile"}: the users found; an empty list on failure.
    static QCoro::Task<FriendListModel> getFriendByPhone(Json map);
};
