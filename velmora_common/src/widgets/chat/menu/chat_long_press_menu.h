// The long-press menu of a message: a dark rounded panel of entries, each an icon above a label,
// `crossAxisCount` to a row. A tap on an entry closes the popup, then runs the entry's action.
// Made by the message row's menu builder; owned by the popup that shows it.
#pragma once

#include "res/styles.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace velmora_common {

class CustomPopupMenuController;

struct MenuInfo {
    // Asset path of the icon ("assets/images/...").
    QString icon;
    QString text;
    TextStyle style;
    std::function<void()> onTap;
};

struct PopMenuStyle {
    int crossAxisCount = 4;
    // Space above and below each entry, half on each side.
    qreal mainAxisSpacing = 13;
    // Space at the left and at the right of each entry.
    qreal crossAxisSpacing = 12;
    QColor background = QColor(102, 102, 102);
    qreal radius = 4;

    // The message row's values (sizes in design units).
    static PopMenuStyle rowStyle();
};

class ChatLongPressMenu : public QWidget {
    Q_OBJECT
public:
    ChatLongPressMenu(CustomPopupMenuController* controller, QList<MenuInfo> menus, PopMenuStyle menuStyle,
        QWidget* parent = nullptr);

    // The entries' widgets row by row.
    QList<QList<QWidget*>> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* menuItem(const MenuInfo& info);

    QPointer<CustomPopupMenuController> m_controller;
    PopMenuStyle m_style;
    QList<QList<QWidget*>> m_rows;
};

} // namespace velmora_common
