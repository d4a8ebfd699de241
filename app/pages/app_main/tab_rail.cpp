#include "pages/app_main/tab_rail.h"

#include "components/common/custom_hover_tooltip.h"
#include "framework/plain_label.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/rail_avatar.h"
#include "pages/app_main/tab_item.h"
#include "pages/app_main/unread_badge.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TabRail::TabRail(AppMainController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_avatar(new RailAvatar)
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 40, 10, 0);
    column->setSpacing(0);
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    const auto& tabs = controller->tabs();
    for (int index = 0; index < tabs.size(); ++index) {
        auto* item = new TabItem(tabs[index].icon, Qt::white, QColor(255, 255, 255, 25));
        item->setFixedSize(kItemPitch, kItemPitch);
        auto* title = plainLabel(tabs[index].title);
        title->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
        auto* tip = new CustomHoverTooltip(item, title, QPoint(70, 14));
        m_tips.append(tip);
        connect(item, &TabItem::tapped, this, [this, tip, index] {
            tip->hideTip();
            emit tabTapped(index);
        });
        column->addWidget(tip, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    refresh();
}

QWidget* TabRail::item(int index) const
{
    return m_tips.value(index) ? m_tips[index]->child() : nullptr;
}

UnreadBadge* TabRail::badge(int index) const
{
    auto* tabItem = qobject_cast<TabItem*>(item(index));
    return tabItem ? tabItem->badge() : nullptr;
}

void TabRail::refresh()
{
    m_avatar->setProfile(m_controller->avatar(), m_controller->nickname());
    const auto& tabs = m_controller->tabs();
    for (int index = 0; index < m_tips.size(); ++index) {
        auto* tabItem = static_cast<TabItem*>(m_tips[index]->child());
        tabItem->setSelected(index == m_controller->selectedIndex());
        tabItem->setBadge(tabs[index].title == kBadgeTab ? badgeText(m_controller->unreadCount()) : std::nullopt);
    }
}

void TabRail::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0x24, 0x23, 0x22));
}
