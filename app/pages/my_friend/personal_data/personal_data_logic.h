// A friend's profile as the IM layer knows it, loaded once by the user id of the route's argument
// "data". Registered by its page.
#pragma once

#include "framework/controller.h"
#include "models/user_info.h"

#include <QCoroTask>

class PersonalDataLogic : public Controller {
    Q_OBJECT
public:
    QString userId;
    FriendInfo friendInfo; // empty until the IM layer answered with a friend

    void getUserId();
    QCoro::Task<void> getUserInfo();

protected:
    void onInit() override;
};
