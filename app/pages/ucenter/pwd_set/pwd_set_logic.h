// The password change: the three typed texts with their hidden flags, the checks in order, the
// digests of the trimmed texts to the server, and after a success the user centre's sign-out.
// Registered by the route's builder; removed when the route leaves.
#pragma once

#include "framework/controller.h"

#include <QCoroTask>

class PwdSetLogic : public Controller {
    Q_OBJECT
public:
    QString oldPwd;
    QString newPwd;
    QString reNewPwd;
    bool oldPwdHidden = true;
    bool newPwdHidden = true;
    bool reNewPwdHidden = true;

    void oldPwdShowChange();
    void newPwdShowChange();
    void reNewPwdShowChange();
    QCoro::Task<void> editPwd();
};
