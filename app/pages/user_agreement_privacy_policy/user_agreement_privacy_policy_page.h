// The user agreement or the privacy policy in an embedded web view, under an app bar with a
// back icon. Page of "/user_agreement_privacy_policy"; owned by the router.
#pragma once

#include <QWidget>

class UserAgreementPrivacyPolicyPage : public QWidget {
    Q_OBJECT
public:
    UserAgreementPrivacyPolicyPage();
};
