/*
 * Builds the password form from one table of three rows, each tying a label and hint to the
 * PwdSetLogic members behind it. Typed text flows one way, from the field into the logic. An eye
 * click calls the logic, and refresh() then brings the hidden flags back to the fields. Saving is
 * left to editPwd(). The logic must be registered before the page is built, because the
 * constructor looks it up and uses it at once.
 */
#include "pages/ucenter/pwd_set/pwd_set_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/password_eye.h"
#include "pages/ucenter/pwd_set/pwd_set_logic.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pointers to members, not to an object, so one constant table serves whichever PwdSetLogic the
// page has found.
struct PwdSetField {
    const char* label;
    const char* hint;
    QString PwdSetLogic::*text;
    bool PwdSetLogic::*hidden;
    void (PwdSetLogic::*showChange)();
};

// The row order is also the order of m_fields and of field(index): an index means the same field
// in the table, in the constructor and in refresh().
const PwdSetField kPwdSetFields[3] = {
    {"旧密码", "请输入旧密码", &PwdSetLogic::oldPwd, &PwdSetLogic::oldPwdHidden, &PwdSetLogic::oldPwdShowChange},
    {"新密码", "请输入新密码", &PwdSetLogic::newPwd, &PwdSetLogic::newPwdHidden, &PwdSetLogic::newPwdShowChange},
    {"确认新密码", "请输入新密码", &PwdSetLogic::reNewPwd, &PwdSetLogic::reNewPwdHidden,
        &PwdSetLogic::reNewPwdShowChange},
};

} // namespace

PwdSetPage::PwdSetPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<PwdSetLogic>())
    , m_save(new QPushButton(QStringLiteral("保存更改")))
{
    setObjectName(QStringLiteral("pwdSetPage"));
    // A QWidget subclass with Q_OBJECT needs this attribute for its stylesheet background to be
    // painted.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("密码修改")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(10);
    for (int index = 0; index < 3; ++index) {
        const PwdSetField& spec = kPwdSetFields[index];
        auto* label = plainLabel(QString::fromUtf8(spec.label));
        label->setObjectName(QStringLiteral("pwdSetLabel"));
        body->addWidget(label);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("pwdSetField"));
        field->setPlaceholderText(QString::fromUtf8(spec.hint));
        auto* eye = field->addAction(QIcon(), QLineEdit::TrailingPosition);
        QPointer<PwdSetLogic> logic = m_logic;
        // The logic is the context object, so the connection ends with it and the member pointer
        // is never applied to a deleted logic.
        connect(field, &QLineEdit::textChanged, m_logic,
            [logic, text = spec.text](const QString& typed) { (logic->*text) = typed; });
        connect(eye, &QAction::triggered, m_logic, [logic, change = spec.showChange] { (logic->*change)(); });
        m_fields[index] = field;
        body->addWidget(field);
        body->addSpacing(10);
    }
    body->addStretch();
    m_save->setObjectName(QStringLiteral("pwdSetSave"));
    m_save->setFixedHeight(48);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 18px; background: #257CFF; "
                                         "border: none; border-radius: 8px; }"));
    connect(m_save, &QPushButton::clicked, m_logic, [this] { m_logic->editPwd(); });
    body->addWidget(m_save);
    column->addLayout(body, 1);

    // Registered after the loop, since refresh() reads all three slots of m_fields.
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#pwdSetPage { background: %1; } #pwdSetLabel { font-size: 16px; font-weight: "
                           "bold; color: %2; } #pwdSetField { background: %3; color: %2; border: 1px "
                           "solid #C8CCD4; border-radius: 8px; padding: 10px; } #pwdSetField:focus { "
                           "border-color: #257CFF; }")
                .arg(theme.colorScheme.background.name(), theme.colorScheme.onSurface.name(), theme.cardColor.name()));
    });
    refresh();
}

void PwdSetPage::refresh()
{
    for (int index = 0; index < 3; ++index) {
        const bool hidden = m_logic->*kPwdSetFields[index].hidden;
        m_fields[index]->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
        // Relies on the eye being the first action of the field; another one added ahead of it in
        // the constructor would get the icon instead.
        m_fields[index]->actions().constFirst()->setIcon(passwordEyeIcon(hidden));
    }
}
