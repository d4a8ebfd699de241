/*
 * Asks for a password in a routed dialog, has the server check it and keeps the grant that comes
 * back. A gate builds a check and hands it to askPassword, which shows the dialog and waits.
 * Confirming runs the check, which stores the grant before the dialog emits verified and is closed
 * with true. The dialog result is therefore just a yes or no, and the grant itself travels through
 * kag_grants. A refused check leaves the dialog open for another try.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/login/login_logic.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "services/project_api.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kPasswordDialogWidth = 464;

// An eye, struck through while the entry hides its text.
QIcon passwordEyeIcon(bool crossed)
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8E, 0x9A, 0xB0), 3));
    QPainterPath outline;
    outline.moveTo(4, 20);
    outline.quadTo(20, 4, 36, 20);
    outline.quadTo(20, 36, 4, 20);
    painter.drawPath(outline);
    painter.drawEllipse(QPointF(20, 20), 5, 5);
    if (crossed)
        painter.drawLine(QPointF(8, 34), QPointF(32, 6));
    painter.end();
    // Set after painting, so the drawing above works in the full 40 by 40 pixels while the icon
    // measures 20 by 20 logical ones.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

void dismissVerifying()
{
    // The overlay is shared, so it is dismissed just while it still shows a loading state; a
    // message that has replaced it meanwhile stays up.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

// The grant at `pointer` of a check's answer, or empty after "密码错误，请重新输入".
QCoro::Task<QString> checkedGrant(QCoro::Task<Json> check, const char* key)
{
    Overlay::instance().showLoading(QStringLiteral("正在验证密码..."));
    Json answer;
    try {
        // A request that throws leaves the answer null, which then takes the same path as a
        // refused password.
        answer = co_await std::move(check);
    } catch (const std::exception&) { // shown by the client
    }
    dismissVerifying();
    // Json::value throws on anything but an object, hence the test before each lookup; a missing
    // key gives null, which textOf turns into the empty text.
    const auto data = answer.is_object() ? answer.value("data", Json()) : Json();
    const auto grant = data.is_object() ? data.value(key, Json()) : Json();
    const QString text = kag_grants::textOf(grant);
    const bool accepted = answer.is_object() && answer.value("code", Json()) == 0;
    // Both a zero code and a non-empty grant are needed. Code 0 with a grant of 42 answers "42";
    // code 0 with a null grant counts as refused.
    if (!accepted || text.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("密码错误，请重新输入"));
        co_return QString();
    }
    co_return text;
}

// Shows the dialog with `check`; true when it closed after a successful check.
QCoro::Task<bool> askPassword(QString title, KagPasswordDialog::Check check)
{
    const auto build = [title, check] {
        auto* dialog = new KagPasswordDialog(title, check);
        QObject::connect(dialog, &KagPasswordDialog::verified, dialog, [] { Router::instance().back(true); });
        QObject::connect(dialog, &KagPasswordDialog::closeRequested, dialog, [] { Router::instance().back(); });
        return static_cast<QWidget*>(dialog);
    };
    DialogOptions options;
    options.name = QStringLiteral("kagPassword");
    options.width = kPasswordDialogWidth;
    const QVariant result = co_await Router::instance().dialog(build, options);
    // Closing without a value gives an invalid QVariant, which reads as false, so cancelling and a
    // failed gate look alike to the caller.
    co_return result.toBool();
}

} // namespace

KagPasswordDialog::KagPasswordDialog(const QString& title, Check check, QWidget* parent)
    : QWidget(parent)
    , m_check(std::move(check))
    , m_entry(new QLineEdit)
{
    setObjectName(QStringLiteral("kagPasswordDialog"));
    auto* card = new KagDialogCard(title, false, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    m_entry->setParent(card);
    m_entry->setObjectName(QStringLiteral("kagPasswordEntry"));
    m_entry->setPlaceholderText(QStringLiteral("请输入密码"));
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setMinimumHeight(36);
    // Starts crossed to match the initial value of m_hidden and the Password echo mode set above.
    m_eye = m_entry->addAction(passwordEyeIcon(true), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("kagPasswordEye"));
    connect(m_eye, &QAction::triggered, this, &KagPasswordDialog::passwordShowChanged);
    connect(m_entry, &QLineEdit::returnPressed, this, &KagPasswordDialog::confirm);
    card->column()->addWidget(m_entry);
    card->column()->addWidget(kagButtonRow(
        card, QStringLiteral("确认"), this, [this] { emit closeRequested(); }, [this] { confirm(); }));
}

KagPasswordDialog::~KagPasswordDialog()
{
    // The entry is a child widget and is destroyed after this body, so it can still be used here.
    m_entry->clear();
}

void KagPasswordDialog::passwordShowChanged()
{
    m_hidden = !m_hidden;
    m_entry->setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(passwordEyeIcon(m_hidden));
}

void KagPasswordDialog::confirm()
{
    // Enter and the button both lead here; a second press while a check is running is ignored.
    if (m_checking)
        return;
    m_checking = true;
    // The coroutine works on its own copies, since the dialog may be destroyed during the wait.
    // Its copy of the check also keeps alive what the check's lambda captured, such as the base
    // id.
    [](QPointer<KagPasswordDialog> self, Check check, QString password) -> QCoro::Task<void> {
        const bool ok = co_await check(password);
        if (!self)
            co_return;
        self->m_checking = false;
        // The typed text stays in the entry after a refusal, and m_checking is already false, so
        // the user can correct it and confirm again.
        if (!ok)
            co_return;
        self->m_entry->clear();
        emit self->verified();
    }(this, m_check, m_entry->text());
}

namespace kag_password {

QCoro::Task<QString> verifyKAGPwd(QString password)
{
    Json body{{"password", LoginLogic::generateMd5(password)}};
    const QString grant = co_await checkedGrant(ProjectAPI::verifyKAGPwd(std::move(body)), "kg_uuid");
    if (!grant.isEmpty())
        kag_grants::setManagementGrant(grant);
    co_return grant;
}

QCoro::Task<QString> verifyKAGkgPwd(QString baseId, QString password)
{
    Json body{{"projectId", baseId}, {"password", LoginLogic::generateMd5(password)}};
    const QString grant = co_await checkedGrant(ProjectAPI::verifyKAGkgPwd(std::move(body)), "kg_project_uuid");
    if (!grant.isEmpty())
        kag_grants::setBaseGrant(baseId, grant);
    co_return grant;
}

QCoro::Task<bool> managementGate()
{
    if (!kag_grants::managementGrant().isEmpty())
        co_return true;
    const KagPasswordDialog::Check check
        = [](QString password) -> QCoro::Task<bool> { co_return !(co_await verifyKAGPwd(password)).isEmpty(); };
    co_return co_await askPassword(QStringLiteral("请输入管理密码"), check);
}

QCoro::Task<QString> askBasePassword(QString baseId)
{
    const KagPasswordDialog::Check check = [baseId](QString password) -> QCoro::Task<bool> {
        co_return !(co_await verifyKAGkgPwd(baseId, password)).isEmpty();
    };
    if (!co_await askPassword(QStringLiteral("请输入知识库密码"), check))
        co_return QString();
    // The dialog reports just success, so the grant is read back from the store, where
    // verifyKAGkgPwd put it before the dialog closed.
    co_return kag_grants::baseGrant(baseId);
}

} // namespace kag_password
