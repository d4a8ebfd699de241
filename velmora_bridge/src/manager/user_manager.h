// The signed-in user's own IM profile and other users' profiles; stateless. Reached as
// Velmora::iMManager().userManager.
#pragma once

#include "models/user_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class UserManager {
public:
    QCoro::Task<UserInfo> getSelfUserInfo() const;
    // A value not given is sent as absent and left unchanged by the core; yields the answer's text.
    QCoro::Task<QString> setSelfInfo(std::optional<QString> nickname = {}, std::optional<QString> faceURL = {},
        std::optional<QString> ex = {}) const;
    QCoro::Task<QList<UserInfo>> getUsersInfo(const QStringList& userIDList) const;
};
