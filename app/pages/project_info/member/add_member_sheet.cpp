#include "pages/project_info/member/add_member_sheet.h"

#include "components/common/sheet_frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "global.h"
#include "pages/project_info/member/member_controller.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* addMemberPickField(const QString& name)
{
    auto* field = new QPushButton;
    field->setObjectName(name);
    field->setMinimumHeight(40);
    return field;
}

void showPicks(QPushButton* field, const QVariantList& picks, const QString& hint)
{
    if (!field)
        return;
    const bool empty = picks.isEmpty();
    field->setText(empty ? hint : MemberController::getCheckedList(picks));
    field->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; border: 1px solid "
                                        "#E5E5E5; border-radius: 6px; color: %1; }")
                             .arg(empty ? QStringLiteral("#A0A0A0") : QStringLiteral("#000000")));
}

} // namespace

AddMemberSheet::AddMemberSheet(MemberController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_friends(addMemberPickField(QStringLiteral("friendsField")))
    , m_notice(
          new PlainLabel(QStringLiteral("温馨提示：你当前不是项目主管，添加好友需向主管审核，通过后方可进入项目。")))
    , m_submit(new QPushButton)
{
    setObjectName(QStringLiteral("addMemberSheet"));
    QVBoxLayout* column = sheetFrame(this, Qt::white, QStringLiteral("添加成员"));
    column->setSpacing(12);
    const auto section = [column](const QString& text) {
        auto* label = plainLabel(text);
        label->setStyleSheet(QStringLiteral("font-size: 14px;"));
        column->addWidget(label);
    };
    if (!Global::isPersonalAccount) {
        m_members = addMemberPickField(QStringLiteral("membersField"));
        section(QStringLiteral("成员"));
        column->addWidget(m_members);
        connect(m_members, &QPushButton::clicked, m_controller, [this] { m_controller->pickMembers(); });
    }
    section(QStringLiteral("好友"));
    column->addWidget(m_friends);
    connect(m_friends, &QPushButton::clicked, m_controller, [this] { m_controller->pickFriends(); });
    m_notice->setObjectName(QStringLiteral("ownerNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #F08C00; font-size: 12px;"));
    column->addWidget(m_notice);
    column->addStretch(1);

    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFixedHeight(44);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                           "border-radius: 8px; }"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    column->addWidget(m_submit);

    m_controller->watch(this, MemberController::kPopupId, [this] { rebuild(); });
    rebuild();
}

void AddMemberSheet::show(MemberController* controller)
{
    Router::instance().bottomSheet([controller] { return new AddMemberSheet(controller); },
        {.name = QStringLiteral("add_member"), .maxHeightRatio = 0.5});
}

void AddMemberSheet::rebuild()
{
    showPicks(m_members, m_controller->memberList, QStringLiteral("请选择成员"));
    showPicks(m_friends, m_controller->friendList, QStringLiteral("请选择好友"));
    const bool owner = m_controller->isOwner();
    m_notice->setVisible(!owner);
    m_submit->setText(
        owner || m_controller->friendList.isEmpty() ? QStringLiteral("确定添加") : QStringLiteral("添加并审核"));
}

QCoro::Task<void> AddMemberSheet::submit()
{
    QPointer self(this);
    const bool added = co_await m_controller->submitForm();
    if (added && self)
        Router::instance().back();
}
