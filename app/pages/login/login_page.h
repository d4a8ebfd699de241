// The login page ("/login"): logo and product name over a card with the account and password
// fields, the agreement row and the "登录" button, enabled only while the agreement is ticked.
// Owned by the router.
#pragma once

#include <QWidget>
#include <functional>

class AgreementRow;
class FloatingLabelField;
class LoginLogic;
class QPushButton;

class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage();

    FloatingLabelField* accountField() const { return m_account; }
    FloatingLabelField* passwordField() const { return m_password; }
    AgreementRow* agreementRow() const { return m_agreement; }
    QPushButton* loginButton() const { return m_loginButton; }

    // A tappable link text in the accent colour.
    static QPushButton* jumpText(std::function<void()> onTap, const QString& text);

private:
    QWidget* buildCard();
    void rebuild();

    LoginLogic* m_logic;
    FloatingLabelField* m_account;
    FloatingLabelField* m_password;
    AgreementRow* m_agreement;
    QPushButton* m_loginButton;
};
