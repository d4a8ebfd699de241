#include "pages/project_info/member/member_row.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "framework/plain_label.h"
#include "pages/app_main/unread_badge.h"
#include "widgets/chat/row/chat_row_parts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* memberRowButton(const QString& glyph, const QString& tip, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(plainToolTip(tip));
    button->setFixedSize(28, 28);
    button->setAutoRaise(true);
    button->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 16px; color: %1; }").arg(currentTheme().linkColor.name()));
    return button;
}

} // namespace

QString memberBadgeText(qint64 count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

MemberRow::MemberRow(const MemberDatum& member, const MemberRowLook& look, QWidget* parent)
    : QFrame(parent)
    , m_member(member)
    , m_look(look)
{
    setObjectName(QStringLiteral("memberRow"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The hover fade lives as long as the row; hovering only switches it on and off (a leave can
    // arrive while Qt walks the row's children to hide them).
    m_hoverFade = new QGraphicsOpacityEffect(this);
    // A hovered row dims; less on the dark cards, where its secondary line would fall below 4.5:1.
    m_hoverFade->setOpacity(currentTheme().dark ? 0.9 : 0.8);
    m_hoverFade->setEnabled(false);
    setGraphicsEffect(m_hoverFade);
    setStyleSheet(
        QStringLiteral("#memberRow { background: %1; border-radius: 8px; }").arg(currentTheme().cardColor.name()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 12, 10);

    if (look.selecting)
        line->addWidget(new velmora_common::ChatRadio(look.checked));

    auto* avatarBox = new QWidget;
    avatarBox->setFixedSize(52, 44);
    auto* avatar = plainLabel(member.name.left(1), avatarBox);
    avatar->setFixedSize(40, 40);
    avatar->move(0, 4);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #1A66D9; color: white; border-radius: 20px; font-size: 16px;"));
    if (member.unreadCount > 0) {
        m_badge = new UnreadBadge(avatarBox);
        m_badge->setText(memberBadgeText(member.unreadCount));
        m_badge->move(qMax(0, avatarBox->width() - m_badge->width()), 0);
        m_badge->raise();
    }
    line->addWidget(avatarBox);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The name ends in an ellipsis where the row is too narrow (a name may be thousands of
    // characters long); "（主管）" stays whole after it.
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(0);
    m_name = elidedLine(member.name, 14, true);
    m_name->setObjectName(QStringLiteral("memberName"));
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    nameLine->addWidget(m_name);
    if (look.supervisor) {
        m_supervisor = elidedLine(QStringLiteral("（主管）"), 14, true);
        m_supervisor->setObjectName(QStringLiteral("memberSupervisor"));
        m_supervisor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        nameLine->addWidget(m_supervisor);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    if (!member.userP.isEmpty()) {
        auto* detail = elidedLine(member.userP, 12, false);
        detail->setObjectName(QStringLiteral("memberDetail"));
        texts->addWidget(detail);
    }
    line->addLayout(texts, 1);

    if (look.alarm) {
        m_alarm = memberRowButton(QStringLiteral("⏰"), QStringLiteral("AI提醒"), QStringLiteral("alarmButton"));
        connect(m_alarm, &QToolButton::clicked, this, &MemberRow::alarmClicked);
        line->addWidget(m_alarm);
    }
    if (look.task) {
        m_task = memberRowButton(QStringLiteral("☑"), QStringLiteral("任务"), QStringLiteral("taskButton"));
        connect(m_task, &QToolButton::clicked, this, &MemberRow::taskClicked);
        line->addWidget(m_task);
    }
}

QString MemberRow::badgeText() const
{
    return m_badge ? m_badge->text() : QString();
}

QString MemberRow::nameText() const
{
    return m_name->text() + (m_supervisor ? m_supervisor->text() : QString());
}

void MemberRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void MemberRow::enterEvent(QEnterEvent* event)
{
    m_hoverFade->setEnabled(true);
    QFrame::enterEvent(event);
}

void MemberRow::leaveEvent(QEvent* event)
{
    m_hoverFade->setEnabled(false);
    QFrame::leaveEvent(event);
}
