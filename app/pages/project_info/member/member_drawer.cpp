#include "pages/project_info/member/member_drawer.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/tap_area.h"
#include "components/date_dialog/date_dialog.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/member/member_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MemberDrawer::MemberDrawer(MemberController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_panel(new QWidget(this))
    , m_date(new QPushButton)
    , m_save(new QPushButton(QStringLiteral("保存")))
{
    setObjectName(QStringLiteral("memberDrawer"));
    // The part left of the panel closes the drawer.
    auto* outside = new TapArea([] { Router::instance().back(); }, this);
    outside->setCursor(Qt::ArrowCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(outside, 1);
    row->addWidget(m_panel, 4);

    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#drawerPanel { background: %1; }").arg(currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 20, 20, 20);
    auto* header = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("设置"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeDrawer"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [] { Router::instance().back(); });
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(16);
    column->addWidget(new PlainLabel(QStringLiteral("项目结束时间")));
    m_date->setObjectName(QStringLiteral("endDateField"));
    m_date->setMinimumHeight(40);
    m_date->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; border: 1px solid "
                                         "#E5E5E5; border-radius: 6px; }"));
    connect(m_date, &QPushButton::clicked, this, &MemberDrawer::pickDate);
    column->addWidget(m_date);
    column->addStretch(1);
    m_save->setObjectName(QStringLiteral("saveDrawer"));
    m_save->setFixedHeight(44);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                         "border-radius: 8px; }"));
    connect(m_save, &QPushButton::clicked, this, &MemberDrawer::save);
    column->addWidget(m_save);

    m_controller->watch(this, MemberController::kDrawerId, [this] { rebuild(); });
    rebuild();
}

void MemberDrawer::show(MemberController* controller)
{
    Router::instance().dialog(
        [controller] { return new MemberDrawer(controller); }, {.name = QStringLiteral("member_drawer"), .fill = true});
}

void MemberDrawer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Slides in from the right edge.
    auto* slide = new QPropertyAnimation(m_panel, "pos", this);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    slide->setStartValue(QPoint(width(), 0));
    slide->setEndValue(QPoint(width() - width() * 4 / 5, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MemberDrawer::rebuild()
{
    const ProjectInfoModal& info = m_controller->projectInfo;
    m_date->setText(info.delayEndTime.isEmpty() ? info.endTime : info.delayEndTime);
}

void MemberDrawer::pickDate()
{
    QPointer<MemberController> controller(m_controller);
    [](QPointer<MemberController> controller) -> QCoro::Task<void> {
        const QDate today = QDate::currentDate();
        const std::optional<QString> day = co_await date_dialog::pickDate(today, today);
        if (!controller || !day)
            co_return;
        controller->projectInfo.delayEndTime = *day;
        controller->update({MemberController::kDrawerId});
    }(controller);
}

void MemberDrawer::save()
{
    QPointer<MemberDrawer> self(this);
    [](QPointer<MemberDrawer> drawer, MemberController* controller) -> QCoro::Task<void> {
        const bool saved = co_await controller->updateProjectInfo();
        if (saved && drawer)
            Router::instance().back(); // the drawer is the top route while its save runs
    }(self, m_controller);
}
