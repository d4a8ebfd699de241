/*
 * Lays a content widget on a child that covers the window, paints the barrier colour and takes the
 * mouse presses. Construction takes over the content and watches it and the window through one
 * event filter; later window resizes and content layout requests run the same two steps. The layer
 * is sized first, because the content is placed inside the layer's own rect.
 */
#include "framework/modal_layer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace framework {

ModalLayer::ModalLayer(QWidget* window, const QMargins& insets, QWidget* content, const QColor& barrier,
    Placement placement, double maxHeightRatio, dialog_geometry::ContentSize stated)
    : QWidget(window)
    , m_insets(insets)
    , m_content(content)
    , m_barrier(barrier)
    , m_placement(placement)
    , m_maxHeightRatio(maxHeightRatio)
    , m_stated(std::move(stated))
    , m_previousFocus(QApplication::focusWidget())
{
    content->setParent(this);
    content->installEventFilter(this);
    if (window) {
        window->installEventFilter(this);
        coverWindow();
    } else {
        // Nothing to cover without a window: the layer takes the content's hint, at least 1 by 1
        // when there is none.
        resize(content->sizeHint().expandedTo(QSize(1, 1)));
    }
    placeContent();
    show();
    raise();
    content->setFocus();
}

ModalLayer::~ModalLayer()
{
    // The pointer is guarded: a widget destroyed while the layer was up reads as null here.
    if (m_previousFocus)
        m_previousFocus->setFocus();
}

bool ModalLayer::event(QEvent* event)
{
    // The content's own geometry changed (its layout is not involved).
    if (event->type() == QEvent::LayoutRequest)
        placeContent();
    return QWidget::event(event);
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || (watched == m_content && event->type() == QEvent::LayoutRequest)) {
        coverWindow();
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::coverWindow()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect().marginsRemoved(m_insets));
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_barrier);
}

void ModalLayer::mousePressEvent(QMouseEvent* event)
{
    if (!m_content->geometry().contains(event->position().toPoint()))
        emit barrierPressed();
    // Accepted wherever the press landed, so it does not travel on to the window beneath.
    event->accept();
}

void ModalLayer::placeContent()
{
    dialog_geometry::ContentSize size = m_stated;
    size.hint = m_content->sizeHint();
    // The larger of the two per dimension: a hint of 200x80 with a set minimum of 0x120 gives
    // 200x120.
    size.minimum = m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
    size.maximum = m_content->maximumSize();
    if (m_content->hasHeightForWidth())
        size.heightForWidth = [content = m_content](int width) { return content->heightForWidth(width); };
    const QRect placed = dialog_geometry::place(size, rect(), m_placement, m_maxHeightRatio);
    m_content->setGeometry(placed);
    // A content that holds a fixed size keeps it: centre the size it has.
    if (m_content->size() != placed.size() && m_placement == Placement::Centre)
        m_content->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_content->size(), rect()).topLeft());
}

} // namespace framework
