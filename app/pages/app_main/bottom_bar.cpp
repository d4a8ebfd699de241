#include "pages/app_main/bottom_bar.h"

#include "common/theme/dark_theme_provider.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/tab_item.h"
#include "pages/app_main/unread_badge.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kBarTop = 20;
constexpr int kItemSize = 50;
constexpr qreal kButtonRadius = 26;

} // namespace

BottomBar::BottomBar(AppMainController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setFixedHeight(kHeight);
    const ThemeData& theme = currentTheme();
    const auto& tabs = controller->tabs();
    for (int index = 0; index < tabs.size(); ++index) {
        auto* item = new TabItem(tabs[index].icon, theme.colorScheme.onSurface, Qt::transparent, this);
        item->setFixedSize(kItemSize, kItemSize);
        connect(item, &TabItem::tapped, this, [this, index] { emit tabTapped(index); });
        m_items.append(item);
    }
    refresh();
}

void BottomBar::refresh()
{
    const auto& tabs = m_controller->tabs();
    for (int index = 0; index < m_items.size(); ++index) {
        m_items[index]->setSelected(index == m_controller->selectedIndex());
        m_items[index]->setBadge(
            tabs[index].title == kBadgeTab ? badgeText(m_controller->unreadCount()) : std::nullopt);
    }
    placeItems();
    update();
}

QPointF BottomBar::slotCentre(int index) const
{
    const qreal slot = qreal(width()) / qMax<qsizetype>(1, m_items.size());
    return {slot * (index + 0.5), kBarTop + (kHeight - kBarTop) / 2.0};
}

// The selected tab sits in the raised button; the others on the bar.
void BottomBar::placeItems()
{
    for (int index = 0; index < m_items.size(); ++index) {
        QPointF centre = slotCentre(index);
        if (m_items[index]->isSelected())
            centre.setY(kBarTop + 4);
        m_items[index]->move((centre - QPointF(kItemSize / 2.0, kItemSize / 2.0)).toPoint());
    }
}

void BottomBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeItems();
}

void BottomBar::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme.colorScheme.background);

    const int selected = m_controller->selectedIndex();
    QPainterPath bar;
    bar.addRect(QRectF(0, kBarTop, width(), kHeight - kBarTop));
    if (selected >= 0 && selected < m_items.size()) {
        // A curve rising around the raised button.
        const qreal x = slotCentre(selected).x();
        QPainterPath bump;
        bump.moveTo(x - 2.2 * kButtonRadius, kBarTop);
        bump.cubicTo(x - 1.2 * kButtonRadius, kBarTop, x - 1.3 * kButtonRadius, kBarTop - 14, x, kBarTop - 14);
        bump.cubicTo(
            x + 1.3 * kButtonRadius, kBarTop - 14, x + 1.2 * kButtonRadius, kBarTop, x + 2.2 * kButtonRadius, kBarTop);
        bump.closeSubpath();
        bar = bar.united(bump);
    }
    painter.fillPath(bar, theme.cardColor);
    if (selected >= 0 && selected < m_items.size()) {
        const QPointF centre(slotCentre(selected).x(), kBarTop + 4);
        painter.setPen(QPen(QColor(0, 0, 0, 18), 1));
        painter.setBrush(theme.cardColor);
        painter.drawEllipse(centre, kButtonRadius, kButtonRadius);
    }
}
