// The system settings' state: the three IM preferences kept in the user's IM profile, the
// administrator password check that yields the grant `power_uuid` for the AI settings pages.
// Registered by SystemSetPage; removed when its route leaves. The typed password lives only while
// the password dialog is open and never reaches the log.
#pragma once

#include "framework/controller.h"

#include <QCoroTask>
#include <QPointer>

class IMController;

class SystemSetLogic : public Controller {
    Q_OBJECT
public:
    // The preference keys of the profile's settings text, in their order.
    static const char* const kPreferenceKeys[3];

    SystemSetLogic();

    QString password;
    bool passwordVisible = false;
    QString powerUuid;

    // Whether the preference (one of kPreferenceKeys) is on in the current profile.
    bool preference(const char* key) const;
    // Turns a preference on or off and writes the profile; a refused write puts the old value
    // back and shows an error. True when written.
    QCoro::Task<bool> setPreference(const char* key, bool on);
    // Writes the three preferences as the profile's settings text; fails as the IM call fails.
    QCoro::Task<void> set();
    // The settings text of the current profile: compact JSON, unset values as null.
    QString settingsText() const;

    void changePwd(const QString& text);
    void passwordShowChanged();
    // Drops the typed password (the dialog closed).
    void clearPassword();
    // Sends the digest of the typed password; true (and the grant kept) when the server gives one.
    QCoro::Task<bool> verifyPwd();

private:
    QPointer<IMController> m_imLogic;
};
