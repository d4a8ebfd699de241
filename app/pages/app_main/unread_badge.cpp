#include "pages/app_main/unread_badge.h"

#include "common/theme/theme_data.h"

#include <QPainter>

std::optional<QString> badgeText(const QString& unreadCount)
{
    if (unreadCount == QLatin1String("0"))
        return std::nullopt;
    bool ok = false;
    const qint64 count = unreadCount.toLongLong(&ok);
    return ok && count > 100 ? QStringLiteral("99+") : unreadCount;
}

UnreadBadge::UnreadBadge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

void UnreadBadge::setText(const QString& text)
{
    m_text = text;
    resize(sizeHint());
    update();
}

QSize UnreadBadge::sizeHint() const
{
    const int height = 16;
    return {qMax(height, fontMetrics().horizontalAdvance(m_text) + 10), height};
}

void UnreadBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAlertColor);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
