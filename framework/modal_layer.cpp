#include "framework/modal_layer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace framework {

ModalLayer::ModalLayer(
    QWidget* window, QWidget* content, const QColor& barrier, Placement placement, double maxHeightRatio)
    : QWidget(window)
    , m_content(content)
    , m_barrier(barrier)
    , m_placement(placement)
    , m_maxHeightRatio(maxHeightRatio)
    , m_previousFocus(QApplication::focusWidget())
{
    content->setParent(this);
    content->installEventFilter(this);
    if (window) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    } else {
        resize(content->sizeHint().expandedTo(QSize(1, 1)));
    }
    placeContent();
    show();
    raise();
    content->setFocus();
}

ModalLayer::~ModalLayer()
{
    if (m_previousFocus)
        m_previousFocus->setFocus();
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || (watched == m_content && event->type() == QEvent::LayoutRequest)) {
        if (parentWidget())
            setGeometry(parentWidget()->rect());
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_barrier);
}

void ModalLayer::mousePressEvent(QMouseEvent* event)
{
    if (!m_content->geometry().contains(event->position().toPoint()))
        emit barrierPressed();
    event->accept();
}

void ModalLayer::placeContent()
{
    const QRect area = rect();
    const QSize hint = m_content->sizeHint().boundedTo(area.size());
    switch (m_placement) {
    case Placement::Fill:
        m_content->setGeometry(area);
        break;
    case Placement::Centre:
        m_content->setGeometry(
            QRect(QPoint(0, 0), hint).translated(area.center() - QRect(QPoint(0, 0), hint).center()));
        break;
    case Placement::Bottom: {
        const int height = std::min(hint.height(), int(area.height() * m_maxHeightRatio));
        m_content->setGeometry(0, area.height() - height, area.width(), height);
        break;
    }
    }
}

} // namespace framework
