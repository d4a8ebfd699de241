// The friend request: the text that goes with it (at most 20 UTF-16 units) and its sending to the
// user of the route's record through the IM service. Registered by the route's binding, or by the
// page when the user card pushes it directly.
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>

class FriendVerificationLogic : public Controller {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 20;
    static inline const QString kSendButtonId = QStringLiteral("send-btn");

    QString text;
    QString userId; // the target's
    Json record = Json::object();

    void getArgments();
    void onTextChanged(const QString& value);
    QCoro::Task<void> sendVerification();

protected:
    void onInit() override;
};
