/*
 * Builds the profile requests and reads their answers as one record, a list of records or a plain
 * text.
 */
#include "manager/user_manager.h"

#include "manager/manager_requests.h"

using namespace manager_requests;

namespace {

// Json() is null, meaning "not given"; an empty but present QString is still sent as a text.
Json orNull(const std::optional<QString>& value)
{
    return value ? Json(*value) : Json();
}

} // namespace

QCoro::Task<UserInfo> UserManager::getSelfUserInfo() const
{
    return one<UserInfo>("GetSelfUserInfo", Json::object());
}

QCoro::Task<QString> UserManager::setSelfInfo(
    std::optional<QString> nickname, std::optional<QString> faceURL, std::optional<QString> ex) const
{
    // Keys this method offers no parameter for are sent as null, the same form as a nickname,
    // faceURL or ex not given.
    return text("SetSelfInfo",
        {{"nickname", orNull(nickname)}, {"faceURL", orNull(faceURL)}, {"gender", nullptr}, {"appMangerLevel", nullptr},
            {"phoneNumber", nullptr}, {"birth", nullptr}, {"email", nullptr}, {"ex", orNull(ex)}});
}

QCoro::Task<QList<UserInfo>> UserManager::getUsersInfo(const QStringList& userIDList) const
{
    return listOf<UserInfo>("GetUsersInfo", {{"userIDList", texts(userIDList)}});
}
