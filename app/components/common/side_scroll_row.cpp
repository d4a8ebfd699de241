#include "components/common/side_scroll_row.h"

#include <QEvent>
#include <QScrollBar>

SideScrollRow::SideScrollRow(QWidget* row, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(row);
    // The pane shows through (setWidget fills the row's background).
    row->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

bool SideScrollRow::scrolls() const
{
    return widget()->minimumSizeHint().width() > viewport()->width();
}

QSize SideScrollRow::sizeHint() const
{
    const QSize row = widget()->sizeHint();
    return {row.width(), row.height() + (scrolls() ? horizontalScrollBar()->sizeHint().height() : 0)};
}

QSize SideScrollRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

// The bar comes and goes with the pane's width and with the row's own content.
void SideScrollRow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (sizeHint().height() != height())
        updateGeometry();
}

bool SideScrollRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
