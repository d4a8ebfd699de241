/*
 * Signs the user in and keeps the id, the profile and any refusal for later readers. login() sends
 * the request, then fetches the profile, and can fall back to a profile the caller supplies;
 * userID() and userInfo() throw until login has set their values.
 */
#include "manager/im_manager.h"

#include "manager/manager_requests.h"
#include "utils/logger_util.h"

#include <stdexcept>

using namespace manager_requests;

namespace {

// An answer with an error but no code gets kWorkerErrorCode, so a refusal has a code in either
// case.
std::optional<VelmoraError> refusalOf(const PortResult& answer)
{
    if (!answer.error)
        return std::nullopt;
    return VelmoraError(answer.errCode.value_or(kWorkerErrorCode), answer.error, answer.callMethodName);
}

} // namespace

QCoro::Task<UserInfo> IMManager::login(QString userID, QString token, DefaultUserInfo defaultValue)
{
    // Set before the request goes out, so userID() answers even while login is pending or after it
    // was refused.
    userID_ = userID;
    // Built before the co_await: g++ 12 fails on braced lists inside a co_await expression.
    Json data = {{"userID", userID}, {"token", token}};
    const PortResult answer = co_await VelmoraManager::send("Login", std::move(data));
    // Assigned on every login, so a success clears an earlier refusal.
    loginRefusal_ = refusalOf(answer);
    if (loginRefusal_) {
        LoggerUtil::print("IM 登录被拒绝: " + loginRefusal_->toString());
        if (!defaultValue)
            throw *loginRefusal_;
    }

    // C++ forbids co_await inside a catch block, so the handler only sets this flag and the
    // default is awaited after it.
    bool useDefault = false;
    try {
        userInfo_ = co_await userManager.getSelfUserInfo();
    } catch (const std::exception& error) {
        LoggerUtil::print(std::string("login e: ") + error.what());
        if (!defaultValue)
            throw;
        useDefault = true;
    }
    if (useDefault)
        userInfo_ = co_await defaultValue();
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    co_return UserInfo(*userInfo_);
}

QCoro::Task<Json> IMManager::logout()
{
    return asIs("Logout", Json::object());
}

QCoro::Task<Json> IMManager::uploadFile(QString fileName, QString filePath, QString id)
{
    return asIs("UploadFile",
        {{"id", id}, {"filePath", filePath}, {"name", fileName}, {"contentType", nullptr}, {"cause", nullptr}});
}

const QString& IMManager::userID() const
{
    if (!userID_)
        throw std::logic_error("尚未登录 IM");
    return *userID_;
}

const UserInfo& IMManager::userInfo() const
{
    if (!userInfo_)
        throw std::logic_error("IM 登录尚未完成");
    return *userInfo_;
}

void IMManager::selfInfoUpdated(const UserInfo& info)
{
    // Ignored before login has stored a profile, and when the update carries another user's id.
    if (userInfo_ && info.userID == userInfo_->userID)
        userInfo_ = info;
}

namespace Velmora {

IMManager& iMManager()
{
    static IMManager* manager = new IMManager; // never destroyed: requests may outlive main
    return *manager;
}

} // namespace Velmora
