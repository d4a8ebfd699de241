#include "pages/project_info/member/member_row.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/plain_label.h"
#include "pages/app_main/unread_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

QString memberBadgeText(qint64 count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

MemberRow::MemberRow(const MemberDatum& member, QWidget* parent)
    : QFrame(parent)
    , m_member(member)
{
    setObjectName(QStringLiteral("memberRow"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("#memberRow { background: %1; border-radius: 8px; }").arg(currentTheme().cardColor.name()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 12, 10);

    auto* avatarBox = new QWidget;
    avatarBox->setFixedSize(52, 44);
    auto* avatar = plainLabel(member.name.left(1), avatarBox);
    avatar->setFixedSize(40, 40);
    avatar->move(0, 4);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 20px; font-size: 16px;"));
    if (member.unreadCount > 0) {
        m_badge = new UnreadBadge(avatarBox);
        m_badge->setText(memberBadgeText(member.unreadCount));
        m_badge->move(qMax(0, avatarBox->width() - m_badge->width()), 0);
        m_badge->raise();
    }
    line->addWidget(avatarBox);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = plainLabel(member.name);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    texts->addWidget(name);
    if (!member.userP.isEmpty()) {
        auto* detail = plainLabel();
        detail->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));
        detail->setText(detail->fontMetrics().elidedText(member.userP, Qt::ElideRight, 360));
        texts->addWidget(detail);
    }
    line->addLayout(texts, 1);
}

QString MemberRow::badgeText() const
{
    return m_badge ? m_badge->text() : QString();
}

void MemberRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
