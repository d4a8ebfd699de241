// A popup menu next to an anchor view: a long press (500 ms held still) or a secondary-button
// press on the anchor opens it in the page host's overlay with an arrow pointing at the anchor;
// a press outside the menu, the back action or the controller closes it. Whoever holds the
// controller opens and closes the menu; the host widget owns the anchor and the open menu.
#pragma once

#include "framework/one_shot_timer.h"
#include "widgets/chat/menu/menu_layout.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QMouseEvent;
#include <functional>
#include <memory>
#include <optional>

namespace velmora_common {

enum class PressType { longPress };

// Whether the menu is open. Tells its listeners of every call, also one that changes nothing.
class CustomPopupMenuController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool showing() const { return m_showing; }
    void showMenu();
    void hideMenu();

signals:
    void changed();

private:
    bool m_showing = false;
};

class CopyCustomPopupMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    // After a press outside closed the menu, a long press does not open it for this long.
    static constexpr int kReopenBlockMs = 300;

    struct Options {
        PressType pressType = PressType::longPress;
        QColor arrowColor = QColor(102, 102, 102);
        qreal arrowSize = 10;
        qreal sideInset = 10;
        qreal anchorGap = 0;
    };

    // Takes `anchor` as its only child; `menuBuilder` makes the menu content each time it opens.
    CopyCustomPopupMenu(QWidget* anchor, CustomPopupMenuController* controller, std::function<QWidget*()> menuBuilder,
        Options options, QWidget* parent = nullptr);
    CopyCustomPopupMenu(QWidget* anchor, CustomPopupMenuController* controller, std::function<QWidget*()> menuBuilder,
        QWidget* parent = nullptr);
    ~CopyCustomPopupMenu() override;

    // The latest laid-out menu content of any popup menu, in menu-area coordinates.
    static QRectF menuRect();

    QWidget* anchor() const { return m_anchor; }
    bool isMenuOpen() const { return !m_content.isNull(); }
    // The open menu's content and its visible arrow (none while closed).
    QWidget* menuContent() const { return m_content; }
    QWidget* menuArrow() const { return m_arrow; }
    bool canOpen() const { return m_canOpen; }
    // The widget the menu opens in: the router's page host around the anchor, else the window.
    QWidget* overlay() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class OutsidePressWatcher;

    void updateView();
    void showMenu();
    void hideMenu();
    void watch(QObject* object);
    void onOutsidePress(const QMouseEvent& press);

    QWidget* m_anchor;
    QPointer<CustomPopupMenuController> m_controller;
    std::function<QWidget*()> m_menuBuilder;
    Options m_options;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_arrow;
    OutsidePressWatcher* m_outsideWatcher = nullptr;
    bool m_canOpen = true;
    std::optional<QPointF> m_lastTapDown;
    std::optional<quint64> m_openingPress;
    QPointF m_pressStart;
    const std::unique_ptr<OneShotTimer> m_longPress = OneShotTimer::create();
    bool m_pressOpenedMenu = false; // its release is kept from the anchor's tap
    const std::unique_ptr<OneShotTimer> m_reopenBlock = OneShotTimer::create();
};

} // namespace velmora_common
