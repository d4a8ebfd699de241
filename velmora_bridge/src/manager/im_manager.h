// The IM facade of the UI thread: the five managers through which pages make IM requests, the
// IM login and logout, file upload, and the signed-in user. One for the process
// (Velmora::iMManager()), created at first use and never destroyed.
#pragma once

#include "manager/conversation_manager.h"
#include "manager/friendship_manager.h"
#include "manager/group_manager.h"
#include "manager/message_manager.h"
#include "manager/user_manager.h"
#include "protocol/port_model.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class IMManager {
public:
    // Yields the profile to use when the own profile cannot be read.
    using DefaultUserInfo = std::function<QCoro::Task<UserInfo>()>;

    ConversationManager conversationManager;
    FriendshipManager friendshipManager;
    MessageManager messageManager;
    GroupManager groupManager;
    UserManager userManager;

    // Signs in to the core, then reads the own profile. A refused sign-in fails the operation
    // unless `defaultValue` is given; with one, the refusal is logged and kept in
    // loginRefusal(), and the operation goes on: the own profile, or when that cannot be read,
    // the default's.
    QCoro::Task<UserInfo> login(QString userID, QString token, DefaultUserInfo defaultValue = {});
    // The answer's data as it came; userID and userInfo stay.
    QCoro::Task<Json> logout();
    // Yields the answer's data: the JSON text of the uploaded file, with its "url".
    QCoro::Task<Json> uploadFile(QString fileName, QString filePath, QString id);

    // The user of the last login; std::logic_error before any login.
    const QString& userID() const;
    // The profile of the last finished login, as the core last reported it; std::logic_error
    // before one finished.
    const UserInfo& userInfo() const;
    // The core's report of a changed own profile (another user's is ignored).
    void selfInfoUpdated(const UserInfo& info);
    // The core's refusal of the last login's sign-in, or nothing when it was accepted.
    const std::optional<VelmoraError>& loginRefusal() const { return loginRefusal_; }

private:
    std::optional<QString> userID_;
    std::optional<UserInfo> userInfo_;
    std::optional<VelmoraError> loginRefusal_;
};

namespace Velmora {
IMManager& iMManager();
}
