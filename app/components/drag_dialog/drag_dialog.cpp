/*
 * Hosts a panel that the user moves and resizes by pointer on a surface covering the window.
 * eventFilter() catches the mouse events of the title bar and the grip and turns them into
 * movements; the update methods change m_position and m_size, and place() copies these to the
 * widgets. Reports to the host go through two debouncers during a gesture and directly at its end.
 * The minimise button, a press outside the panel and a back action all run the host's onClose,
 * which decides what closing means.
 */
#include "components/drag_dialog/drag_dialog.h"

#include "common/theme/theme_follower.h"

#include "components/line_icons/line_icons.h"
#include "framework/debouncer.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// The diagonal arrow of the resize grip.
class Grip : public QWidget {
public:
    using QWidget::QWidget;
    // Set while the grip is held, to draw a dark ground behind the arrow; whoever changes it must
    // call update().
    bool active = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (active) {
            QPainterPath path;
            // Stretched 8 pixels past the left and top edges, where the widget clips it, so that
            // just the bottom-right corner looks rounded, like the panel's own.
            path.addRoundedRect(QRectF(rect()).adjusted(-8, -8, 0, 0), 8, 8);
            painter.fillPath(path, QColor(0, 0, 0, 128));
        }
        painter.setPen(QPen(Qt::gray, 2));
        painter.drawLine(QPointF(4, 4), QPointF(16, 16));
        painter.drawLine(QPointF(16, 9), QPointF(16, 16));
        painter.drawLine(QPointF(9, 16), QPointF(16, 16));
    }
};

} // namespace

DragDialog::DragDialog(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_position(m_options.initialPosition)
    , m_size(m_options.initialSize)
    , m_positionTimer(new Debouncer(m_options.reportDelayMs, this))
    , m_sizeTimer(new Debouncer(m_options.reportDelayMs, this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("dragDialogPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    // The panel's ground follows the theme, as the texts of the views it holds do.
    followTheme(m_panel, [panel = m_panel](const ThemeData& theme) {
        panel->setStyleSheet(QStringLiteral("#dragDialogPanel { background: %1; border-radius: 8px; }")
                                 .arg(theme.dialogBackgroundColor.name()));
    });
    auto* shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setColor(QColor(0x33, 0x33, 0x33, 51));
    shadow->setBlurRadius(6);
    shadow->setOffset(0);
    m_panel->setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new QWidget(m_panel);
    m_titleBar->setObjectName(QStringLiteral("dragDialogTitle"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(kTitleHeight);
    m_titleBar->setStyleSheet(QStringLiteral("#dragDialogTitle { background: %1; border-top-left-radius: 8px; "
                                             "border-top-right-radius: 8px; }")
                                  .arg(m_options.primary.name()));
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(0, 0, 10, 0);
    if (m_options.title)
        titleLayout->addWidget(m_options.title);
    titleLayout->addStretch();
    auto* minimise = new QToolButton(m_titleBar);
    minimise->setAutoRaise(true);
    minimise->setToolTip(QStringLiteral("最小化"));
    minimise->setIcon(LineIcons::icon(LineIcons::Kind::Minimise, Qt::white));
    minimise->setIconSize(QSize(20, 20));
    connect(minimise, &QToolButton::clicked, this, [this] {
        if (m_options.onClose)
            m_options.onClose();
    });
    titleLayout->addWidget(minimise);
    layout->addWidget(m_titleBar);
    if (m_options.content)
        layout->addWidget(m_options.content, 1);
    else
        layout->addStretch();

    // The grip is in no layout: it lies over the content, and place() keeps it in the panel's
    // corner.
    m_grip = new Grip(m_panel);
    m_grip->setFixedSize(kGripSize, kGripSize);
    m_grip->setCursor(Qt::SizeFDiagCursor);
    m_titleBar->installEventFilter(this);
    m_grip->installEventFilter(this);
    place();
}

void DragDialog::place()
{
    // Rounding to whole pixels happens only here; m_position and m_size keep their fractions, so
    // small movements add up instead of being lost.
    m_panel->setGeometry(QRectF(m_position, m_size).toRect());
    m_grip->move(m_panel->width() - kGripSize, m_panel->height() - kGripSize);
    // The content shares the grip's parent and could otherwise cover it.
    m_grip->raise();
}

void DragDialog::mousePressEvent(QMouseEvent* event)
{
    // Only presses on the transparent surface reach here: the panel takes its own.
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_options.onClose)
        m_options.onClose();
}

void DragDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool DragDialog::eventFilter(QObject* watched, QEvent* event)
{
    const bool title = watched == m_titleBar;
    const bool grip = watched == m_grip;
    if (!title && !grip)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // Global coordinates are needed because the title bar and the grip move with the panel,
        // which would distort distances measured in their own coordinates.
        m_lastPointer = mouse->globalPosition();
        if (grip) {
            m_resizing = true;
            static_cast<Grip*>(m_grip)->active = true;
            m_grip->update();
        }
        return true;
    case QEvent::MouseMove: {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // The movement counts from the previous event, not from the press, so m_lastPointer has to
        // advance with each one handled.
        const auto movement = mouse->globalPosition() - m_lastPointer;
        m_lastPointer = mouse->globalPosition();
        if (title)
            _onDragUpdate(movement);
        else
            _onResizeUpdate(movement);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (title)
            _onDragEnd();
        else
            _onResizeEnd();
        return true;
    default:
        return false;
    }
}

void DragDialog::_onDragUpdate(QPointF movement)
{
    const qreal windowWidth = width();
    const qreal windowHeight = height();
    // A panel larger than the window is first made to fit, so its title bar stays reachable.
    m_size = m_size.boundedTo(QSizeF(windowWidth, windowHeight));
    m_position += movement;
    m_position.setX(std::max<qreal>(0, m_position.x()));
    m_position.setY(std::max<qreal>(0, m_position.y()));
    // With a window 800 wide and a panel 300 wide, x 480 moved by 40 gives 520; the right edge
    // would be at 820, so x becomes 500. Since the size was bounded above, this cannot push x
    // below 0.
    if (m_position.x() + m_size.width() > windowWidth)
        m_position.setX(windowWidth - m_size.width());
    if (m_position.y() + m_size.height() > windowHeight)
        m_position.setY(windowHeight - m_size.height());
    place();
    // The callback reads m_position when it runs, so it reports the newest position and not the
    // one of this call.
    m_positionTimer->call([this] {
        if (m_options.onPositionChanged)
            m_options.onPositionChanged(m_position);
    });
}

void DragDialog::_onDragEnd()
{
    // Cancelled first, so a waiting report does not repeat the final one sent here.
    m_positionTimer->cancel();
    if (m_options.onPositionChanged)
        m_options.onPositionChanged(m_position);
}

void DragDialog::_onResizeUpdate(QPointF movement)
{
    // A width of 210 moved by -30 gives 180 and is raised to 200. Only the minimum is applied
    // here; the next title drag bounds the size to the window.
    m_size.setWidth(std::max(kMinimumWidth, m_size.width() + movement.x()));
    m_size.setHeight(std::max(kMinimumHeight, m_size.height() + movement.y()));
    place();
    m_sizeTimer->call([this] {
        if (m_options.onSizeChanged)
            m_options.onSizeChanged(m_size);
    });
}

void DragDialog::_onResizeEnd()
{
    m_resizing = false;
    static_cast<Grip*>(m_grip)->active = false;
    m_grip->update();
    m_sizeTimer->cancel();
    if (m_options.onSizeChanged)
        m_options.onSizeChanged(m_size);
}

bool DragDialog::handleBackAction()
{
    // Without a close step nothing was done, so the action is reported as not handled. With one,
    // it counts as handled whatever the host's step decides.
    if (!m_options.onClose)
        return false;
    m_options.onClose();
    return true;
}
