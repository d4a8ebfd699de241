// The account cancellation request: the agreement flag and the request itself, a feedback of type
// "99" with no text and no images. Registered by the route's builder; removed with the route.
#pragma once

#include "framework/controller.h"

#include <QCoroTask>

// One check the operators make before the deletion takes effect.
struct DeletionStep {
    QString title;
    QString description;
};

class CancelAccountLogic : public Controller {
    Q_OBJECT
public:
    const QList<DeletionStep> steps{{QStringLiteral("账号处于安全状态"), QStringLiteral("账号没有被盗、被封等风险。")}};
    bool checked = false;

    void changeChecked();
    void setChecked(bool value);
    QCoro::Task<void> cancelAccount();
};
