// Starts the push client, logs its events, binds the push alias to the signed-in user and sets
// the push badge. Nothing depends on a push call: a failure is logged and the caller carries on
// (this desktop build has no push service). Registered at start-up, for the whole run.
#pragma once

#include "framework/controller.h"

#include <QCoroTask>

class PushController : public Controller {
    Q_OBJECT
public:
    QCoro::Task<void> initGetuiSdk();
    // Binds the alias `userID` with the sequence `userID`.
    void login(const QString& userID);
    // Unbinds the alias of the signed-in IM user on this device only.
    void logout();
    static void setBadge(int count);
    static void resetBadge();

protected:
    void onInit() override;

private:
    void _init();
};
