#include "pages/app_main/tab_item.h"

#include "components/common/icon_image.h"
#include "pages/app_main/unread_badge.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kTabIconSize = 26;

} // namespace

TabItem::TabItem(const QString& icon, const QColor& iconColor, const QColor& selectedGround, QWidget* parent)
    : QWidget(parent)
    , m_icon(tintedIcon(icon, iconColor, kTabIconSize, qGuiApp->devicePixelRatio()))
    , m_selectedGround(selectedGround)
    , m_badge(new UnreadBadge(this))
{
    setCursor(Qt::PointingHandCursor);
    m_badge->hide();
}

void TabItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TabItem::setBadge(const std::optional<QString>& text)
{
    m_badge->setVisible(text.has_value());
    if (text)
        m_badge->setText(*text);
    placeBadge();
}

// At the icon's upper right corner.
void TabItem::placeBadge()
{
    const int iconRight = (width() + kTabIconSize) / 2;
    const int iconTop = (height() - kTabIconSize) / 2;
    m_badge->move(iconRight - m_badge->width() / 2, iconTop - m_badge->height() / 2);
    m_badge->raise();
}

void TabItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void TabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selectedGround);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    painter.drawPixmap((width() - kTabIconSize) / 2, (height() - kTabIconSize) / 2, m_icon);
}

void TabItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}
