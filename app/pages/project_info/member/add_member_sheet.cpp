#include "pages/project_info/member/add_member_sheet.h"

#include "components/common/sheet_frame.h"
#include "framework/router.h"
#include "pages/project_info/member/member_controller.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AddMemberSheet::AddMemberSheet(MemberController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_members(new QPushButton)
    , m_submit(new QPushButton(QStringLiteral("确定添加")))
{
    setObjectName(QStringLiteral("addMemberSheet"));
    QVBoxLayout* column = sheetFrame(this, Qt::white, QStringLiteral("添加成员"));
    column->setSpacing(12);

    auto* section = new QLabel(QStringLiteral("成员"));
    section->setStyleSheet(QStringLiteral("font-size: 14px;"));
    column->addWidget(section);
    m_members->setObjectName(QStringLiteral("membersField"));
    m_members->setMinimumHeight(40);
    connect(m_members, &QPushButton::clicked, m_controller, [this] { m_controller->pickMembers(); });
    column->addWidget(m_members);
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
    QStringList names;
    for (const QVariant& pick : std::as_const(m_controller->memberList))
        names.append(pick.toMap().value(QStringLiteral("u_name")).toString());
    const bool empty = names.isEmpty();
    m_members->setText(empty ? QStringLiteral("请选择成员") : names.join(QStringLiteral("、")));
    m_members->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; border: 1px solid "
                                            "#E5E5E5; border-radius: 6px; color: %1; }")
                                 .arg(empty ? QStringLiteral("#A0A0A0") : QStringLiteral("#000000")));
}

QCoro::Task<void> AddMemberSheet::submit()
{
    QPointer self(this);
    const bool added = co_await m_controller->submitForm();
    if (added && self)
        Router::instance().back();
}
