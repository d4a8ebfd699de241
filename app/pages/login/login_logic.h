// Controller of the login page: the agreement tick, the password's visibility and the login
// form, and the sign-in itself (application server, IM, push alias, stored login, open id).
// Registered by LoginBinding (and by the page); lives while "/login" is on the stack.
#pragma once

#include "framework/binding.h"
#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>

struct LoginResponseModel;

class LoginLogic : public Controller {
    Q_OBJECT
public:
    bool agreed() const { return m_agreed; }
    bool passwordHidden() const { return m_passwordHidden; }
    // {"account", "password", "platform": 3, "code": "827"}; the texts follow the fields.
    const Json& form() const { return m_form; }
    void setAccount(const QString& account);
    void setPassword(const QString& password);

    void agreeChanged(bool value);
    void togglePasswordHidden();

    // The whole sign-in; a failure after the server accepted undoes what was stored.
    QCoro::Task<void> login(Json form);
    static QString generateMd5(const QString& text);
    // The user's open id: "id" of the first organisation, "" when there is none.
    static QCoro::Task<QString> getOpenIds();
    // Sets Global::isPersonalAccount.
    static QCoro::Task<void> getOpenId();

private:
    // What a sign-in stored so far, so that a failure can take it back.
    struct Stored {
        bool pushAlias = false;
        bool certificate = false;
        bool token = false;
    };
    // Steps after the server accepted the login; throws on a failed step. Static: they must not
    // touch the controller, which leaves with the login page while they run.
    static QCoro::Task<void> signIn(LoginResponseModel answer, QString account, Stored& stored);
    static QCoro::Task<void> undoHalfSignIn(Stored stored);

    bool m_agreed = false;
    bool m_passwordHidden = true;
    Json m_form = {{"account", ""}, {"password", ""}, {"platform", 3}, {"code", "827"}};
};

class LoginBinding : public Binding {
public:
    void dependencies() override;
};
