#include "components/common/side_scroll_row.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <vector>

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
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SideScrollRow::showWholeControls);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &SideScrollRow::showWholeControls);
}

bool SideScrollRow::scrolls() const
{
    return widget()->minimumSizeHint().width() > contentsRect().width();
}

void SideScrollRow::showWholeControls()
{
    if (m_fitting)
        return;
    const QScopedValueRollback fitting(m_fitting, true);
    std::vector<QRect> controls;
    for (const QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(widget()))
            controls.push_back(child->geometry());
    if (controls.empty() || !scrolls()) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    std::ranges::sort(controls, {}, &QRect::left);
    const int full = contentsRect().width();
    const int rowEnd = widget()->minimumSizeHint().width();
    // The view starts at the row's start or at a control's left edge: the one nearest the bar's
    // value, or at the end of the bar the first from which the rest of the row fits.
    QScrollBar* bar = horizontalScrollBar();
    const bool atEnd = bar->value() > 0 && bar->value() >= bar->maximum();
    int start = 0;
    for (auto control = controls.begin() + 1; control != controls.end(); ++control) {
        const int left = control->left();
        if (atEnd ? rowEnd - start > full : std::abs(left - bar->value()) < std::abs(start - bar->value()))
            start = left;
    }
    // It ends after the last control that fits whole.
    int end = start + full;
    for (const QRect& control : controls)
        if (control.left() + control.width() <= start + full)
            end = control.left() + control.width();
    if (end == controls.back().left() + controls.back().width())
        end = std::min(rowEnd, start + full);
    setViewportMargins(0, 0, std::max(0, start + full - end), 0);
    bar->setValue(start);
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
    showWholeControls();
    if (sizeHint().height() != height())
        updateGeometry();
}

bool SideScrollRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize)
        showWholeControls();
    return handled;
}
