// Binds and unbinds the push alias of the signed-in user. This desktop build has no push service:
// every call is logged as not available and the caller carries on. Registered at start-up, for
// the whole run.
#pragma once

#include "framework/controller.h"

class PushController : public Controller {
    Q_OBJECT
public:
    void login(const QString& userID);
    void logout();
    static void setBadge(int count);
    static void resetBadge();
};
