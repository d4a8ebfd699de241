/*
 * Wraps an anchor widget and opens a floating menu next to it on a right press or a long left
 * press. Input does not build the menu directly: it calls the controller, whose changed signal
 * leads through updateView to showMenu or hideMenu. While a menu is open, an application-wide
 * filter looks for presses outside it and the router's back action is intercepted; hideMenu undoes
 * both and disposes of the widgets. The menu's rectangle is kept in one variable shared by all
 * instances.
 */
#include "widgets/chat/menu/custom_popup_menu.h"

#include "framework/router.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace velmora_common {

namespace {

// Given in the overlay's coordinates less the side inset. It keeps the last menu's place after
// that menu closes, so it means something only together with isMenuOpen.
QRectF g_menuRect;

// The menu's arrow: a triangle in the lower half of its square, pointing up (or down).
class PopupMenuArrow : public QWidget {
public:
    PopupMenuArrow(qreal side, QColor color, bool pointsDown, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_pointsDown(pointsDown)
    {
        setFixedSize(qCeil(side), qCeil(side));
        // Presses on the arrow go to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = width();
        QPainterPath triangle;
        triangle.moveTo(0, side);
        triangle.lineTo(side / 2, side / 2);
        triangle.lineTo(side, side);
        triangle.closeSubpath();
        if (m_pointsDown) {
            // A half turn about the centre: with a side of 10 the tip stays at (5, 5) while the
            // base moves from y = 10 to y = 0.
            painter.translate(side / 2, side / 2);
            painter.rotate(180);
            painter.translate(-side / 2, -side / 2);
        }
        painter.fillPath(triangle, m_color);
    }

private:
    QColor m_color;
    bool m_pointsDown;
};

} // namespace

// Sees every press of the application while a menu is open.
class CopyCustomPopupMenu::OutsidePressWatcher : public QObject {
public:
    explicit OutsidePressWatcher(CopyCustomPopupMenu* menu)
        : QObject(menu)
        , m_menu(menu)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_menu->isMenuOpen())
            m_menu->onOutsidePress(*static_cast<QMouseEvent*>(event));
        // The press is observed and not consumed, so one that closes the menu still reaches its
        // target.
        return false;
    }

private:
    CopyCustomPopupMenu* m_menu;
};

void CustomPopupMenuController::showMenu()
{
    m_showing = true;
    // Emitted even when already showing, which makes the popup build its menu anew.
    emit changed();
}

void CustomPopupMenuController::hideMenu()
{
    m_showing = false;
    emit changed();
}

CopyCustomPopupMenu::CopyCustomPopupMenu(
    QWidget* anchor, CustomPopupMenuController* controller, std::function<QWidget*()> menuBuilder, QWidget* parent)
    : CopyCustomPopupMenu(anchor, controller, std::move(menuBuilder), Options{}, parent)
{
}

CopyCustomPopupMenu::CopyCustomPopupMenu(QWidget* anchor, CustomPopupMenuController* controller,
    std::function<QWidget*()> menuBuilder, Options options, QWidget* parent)
    : QWidget(parent)
    , m_anchor(anchor)
    , m_controller(controller)
    , m_menuBuilder(std::move(menuBuilder))
    , m_options(options)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(anchor);
    watch(anchor);

    connect(m_longPress.get(), &OneShotTimer::timeout, this, [this] {
        // Checked when the hold ends, not when it starts, so a press made shortly after an outside
        // press can still open the menu if the block has run out by then.
        if (m_canOpen && m_controller) {
            m_controller->showMenu();
            m_pressOpenedMenu = true;
        }
    });
    connect(m_reopenBlock.get(), &OneShotTimer::timeout, this, [this] { m_canOpen = true; });
    if (m_controller)
        connect(m_controller, &CustomPopupMenuController::changed, this, &CopyCustomPopupMenu::updateView);
}

CopyCustomPopupMenu::~CopyCustomPopupMenu()
{
    // The menu and its arrow are children of the overlay, not of this widget, so they would
    // outlive it if they were not removed here.
    hideMenu();
}

QRectF CopyCustomPopupMenu::menuRect()
{
    return g_menuRect;
}

QWidget* CopyCustomPopupMenu::overlay() const
{
    // The anchor's offset, the last tap and outside presses are all mapped to this widget, so they
    // can be compared with one another.
    QWidget* host = Router::instance().pageHost();
    if (host && host->isAncestorOf(this))
        return host;
    return window();
}

// Presses on the anchor and on everything inside it.
void CopyCustomPopupMenu::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool CopyCustomPopupMenu::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The filter sits on the children too, so widgets added later at any depth are picked up
        // here. Qt keeps a filter once per object, so watching a widget twice does not double its
        // events.
        if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            watch(child);
        break;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            // The same press, passed on to the anchor's parents, is not a press outside.
            m_openingPress = press->timestamp();
            if (m_controller)
                m_controller->showMenu();
        } else if (press->button() == Qt::LeftButton) {
            m_pressOpenedMenu = false;
            m_lastTapDown = overlay()->mapFromGlobal(press->globalPosition());
            // Kept in global coordinates, so that the distance moved does not depend on which
            // widget reports it or on the anchor itself moving.
            m_pressStart = press->globalPosition();
            m_longPress->start(std::chrono::milliseconds(kLongPressMs));
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Past the drag distance the press is a drag and no longer a hold. With a distance of 10,
        // a move of 6 across and 5 down counts as 11 and stops the timer.
        if (m_longPress->isActive()
            && (move->globalPosition() - m_pressStart).manhattanLength() > QApplication::startDragDistance())
            m_longPress->stop();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_longPress->stop();
        // The exchange clears the flag as it is read, so one long press swallows one release.
        if (std::exchange(m_pressOpenedMenu, false))
            return true; // the press opened the menu: it taps nothing
        break;
    default:
        break;
    }
    return false;
}

void CopyCustomPopupMenu::onOutsidePress(const QMouseEvent& press)
{
    if (m_openingPress == press.timestamp())
        return;
    const QPointF point = overlay()->mapFromGlobal(press.globalPosition());
    // The inset is taken off to match the stored rectangle: with an inset of 16, a press at x = 20
    // is tested as 4.
    if (g_menuRect.contains(point - QPointF(m_options.sideInset, 0)))
        return;
    if (m_controller)
        m_controller->hideMenu();
    // The same press may start a hold on the anchor; a hold that ends while this is false opens
    // nothing. A right press does not look at it.
    m_canOpen = false;
    m_reopenBlock->start(std::chrono::milliseconds(kReopenBlockMs));
}

void CopyCustomPopupMenu::updateView()
{
    if (m_controller && m_controller->showing())
        showMenu();
    else
        hideMenu();
}

void CopyCustomPopupMenu::showMenu()
{
    // A repeated show replaces the open menu, so this popup has at most one on screen.
    hideMenu();
    QWidget* host = overlay();
    if (!host || !m_menuBuilder)
        return;
    QWidget* content = m_menuBuilder();
    if (!content)
        return;
    // Hands the new widget to the overlay. Its size must be settled before the layout below, which
    // places it by that size.
    content->setParent(host);
    content->adjustSize();

    const qreal inset = m_options.sideInset;
    // The menu is laid out in a strip without the side insets: a host 400 wide with an inset of 16
    // leaves 368. The anchor is shifted left by the inset going in, and the results are shifted
    // right by it coming out.
    const QSizeF area(qMax<qreal>(0, host->width() - 2 * inset), host->height());
    MenuLayoutDelegate delegate;
    delegate.anchorSize = m_anchor->size();
    delegate.anchorOffset = QPointF(m_anchor->mapTo(host, QPoint(0, 0))) - QPointF(inset, 0);
    delegate.anchorGap = m_options.anchorGap;
    if (m_lastTapDown)
        delegate.pressY = m_lastTapDown->y();
    const QSizeF arrowSize(m_options.arrowSize, m_options.arrowSize);
    const MenuLayout layout = delegate.layout(area, content->size(), arrowSize);
    g_menuRect = layout.content;

    content->move(QPointF(layout.content.topLeft() + QPointF(inset, 0)).toPoint());
    const bool below = layout.isBelow();
    // A menu below the anchor has its arrow pointing up at it; a menu above uses the other arrow
    // position, turned to point down.
    auto* arrow = new PopupMenuArrow(m_options.arrowSize, m_options.arrowColor, !below, host);
    arrow->move(QPointF((below ? layout.arrow : layout.downArrow) + QPointF(inset, 0)).toPoint());
    content->show();
    content->raise();
    arrow->show();
    arrow->raise();
    m_content = content;
    m_arrow = arrow;

    if (!m_outsideWatcher)
        m_outsideWatcher = new OutsidePressWatcher(this);
    qApp->installEventFilter(m_outsideWatcher);
    // Back with the menu open closes the menu and keeps the page.
    Router::instance().addBackInterceptor(this, [this] {
        if (!isMenuOpen())
            return false;
        // Goes through the controller when there is one, so that its showing state turns false
        // along with the menu.
        if (m_controller)
            m_controller->hideMenu();
        else
            hideMenu();
        return true;
    });
}

void CopyCustomPopupMenu::hideMenu()
{
    // showMenu and the destructor call this without knowing whether a menu is open.
    if (!isMenuOpen())
        return;
    qApp->removeEventFilter(m_outsideWatcher);
    Router::instance().removeBackInterceptor(this);
    // Later: an entry of the menu may be handling the click that closes it.
    for (QWidget* widget : {m_content.data(), m_arrow.data()}) {
        if (widget) {
            widget->hide();
            widget->deleteLater();
        }
    }
    // Cleared at once and not when the deletion happens, so a showMenu that follows directly does
    // not meet the old widgets.
    m_content.clear();
    m_arrow.clear();
}

} // namespace velmora_common
