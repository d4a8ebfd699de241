/*
 * Shows the password dialog and carries a granted check on to the requested route. The builder
 * makes the title, field and buttons, with the typed text and its visibility kept in
 * SystemSetLogic. Confirming awaits verifyPwd() and navigates only on a grant, while a second
 * coroutine waits for the dialog to close and then drops the password. Both coroutines hold the
 * logic through a QPointer, because it can be gone when they resume.
 */
#include "pages/ucenter/system_set/admin_password_dialog.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/ucenter/dialog_buttons.h"
#include "pages/ucenter/password_eye.h"
#include "pages/ucenter/system_set/system_set_logic.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Parameters by value: the dialog (and the connection holding the caller) may go meanwhile.
QCoro::Task<void> confirmAdminPassword(QPointer<SystemSetLogic> logic, QString route)
{
    // Checked before the call and again after the wait, as the settings page may leave while the
    // server answers.
    if (!logic)
        co_return;
    const bool granted = co_await logic->verifyPwd();
    if (!granted || !logic)
        co_return;
    // The dialog is on top of the stack, so it has to go first; then the route opens above the
    // settings page. verifyPwd() has stored powerUuid by the time it returns true.
    Router::instance().back();
    Router::instance().toNamed(route, {{QStringLiteral("power_uuid"), logic->powerUuid}});
}

// No lambda in a coroutine body takes a parameter: g++ 12 would destroy its copy twice.
QCoro::Task<void> clearPasswordWhenClosed(QCoro::Task<QVariant> closing, QPointer<SystemSetLogic> logic)
{
    // Only the moment of closing matters; the result is ignored. After a grant the password is
    // already empty and clearing it again changes nothing.
    co_await std::move(closing);
    if (logic)
        logic->clearPassword();
}

// The title, the field and the button row of the dialog.
ConfirmOptions adminPasswordParts(SystemSetLogic* logic, const QString& route)
{
    const bool dark = currentTheme().dark;
    const QString text = dark ? QStringLiteral("white") : QStringLiteral("black");
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("adminPasswordContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* title = new PlainLabel(QStringLiteral("请输入管理密码"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(text));

    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("adminPassword"));
    field->setPlaceholderText(QStringLiteral("请输入密码"));
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid #C8CCD4; "
                                        "border-radius: 8px; padding: 8px; lineedit-password-character: 8226; }")
                             .arg(text));
    auto* eye = field->addAction(passwordEyeIcon(false), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("adminPasswordEye"));
    QObject::connect(field, &QLineEdit::textChanged, logic, &SystemSetLogic::changePwd);
    QObject::connect(eye, &QAction::triggered, logic, &SystemSetLogic::passwordShowChanged);
    // The "pwdInput" id matches the one passwordShowChanged() passes to update(), so an eye click
    // reaches this field.
    logic->watch(field, QStringLiteral("pwdInput"), [logic, field, eye] {
        field->setEchoMode(logic->passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(passwordEyeIcon(logic->passwordVisible));
    });
    // Sets the starting state from the logic; the watch above serves the later changes.
    field->setEchoMode(logic->passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    eye->setIcon(passwordEyeIcon(logic->passwordVisible));
    column->addWidget(field);

    const auto [buttons, cancel, confirm] = dialogButtonRow(QStringLiteral("确认"), 16);
    cancel->setObjectName(QStringLiteral("adminCancel"));
    confirm->setObjectName(QStringLiteral("adminConfirm"));

    QObject::connect(cancel, &QPushButton::clicked, content, [] { Router::instance().back(); });
    QPointer<SystemSetLogic> guard = logic;
    // The click goes through a coroutine and does not close the dialog itself, so a refused
    // password leaves it open for another try.
    QObject::connect(confirm, &QPushButton::clicked, content, [guard, route] { confirmAdminPassword(guard, route); });
    return {.titleWidget = title, .contentWidget = content, .footerWidget = buttons};
}

} // namespace

void showAdminPasswordDialog(SystemSetLogic* logic, const QString& route)
{
    const bool dark = currentTheme().dark;
    auto closing = Router::instance().dialog(
        [logic, route, dark] {
            ConfirmOptions parts = adminPasswordParts(logic, route);
            // The footer row already holds both buttons, so the dialog's own pair is switched off.
            parts.noCancel = parts.noConfirm = true;
            parts.backgroundColor = dark ? QColor(0x26, 0x26, 0x24) : QColor(Qt::white);
            return showConfirm(std::move(parts));
        },
        {.name = QStringLiteral("admin_password_dialog"), .width = 464});
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on detached,
    // keeping its parameters in its own frame.
    clearPasswordWhenClosed(std::move(closing), logic);
}
