// The user centre's state: the profile header (avatar, nickname, masked mobile number), the count
// of friend requests still waiting for an answer, and the sign-out that the password change also
// runs. Registered by the main page's binding (lazily) or by the user-centre view; removed with
// the view.
#pragma once

#include "framework/controller.h"
#include "framework/subject.h"

#include <QCoroTask>
#include <QPointer>

class IMController;

class UcenterController : public Controller {
    Q_OBJECT
public:
    // The placeholder of the header's texts until the profile has arrived.
    static inline const QString kPlaceholder = QStringLiteral("xx");

    UcenterController();

    int friendApplyCount = 0;
    QString avatar = kPlaceholder;
    QString nickname = kPlaceholder;
    QString mobile = kPlaceholder;

    // Loads the profile into the header.
    QCoro::Task<void> getUserDetail();
    // Counts the unanswered friend requests; keeps the count when the IM side fails.
    QCoro::Task<void> addNum();
    // Signs out of IM (errors logged, never stopping it), clears the stored login and opens
    // "/login".
    QCoro::Task<void> logout();

    // The digits 3 to 6 of a text of at least 7 characters as "****"; shorter texts as they are.
    static QString maskPhoneNumber(const QString& phone);

protected:
    void onInit() override;
    void onClose() override;

private:
    QPointer<IMController> m_imLogic;
    Subscription m_friendApplications;
    QString m_countedUser; // the IM user the badge was counted for
};
