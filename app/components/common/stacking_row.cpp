/*
 * Turns one box layout between horizontal and vertical as the row's width crosses a limit.
 */
#include "components/common/stacking_row.h"

#include <QBoxLayout>
#include <algorithm>

StackingRow::StackingRow(int stackBelow, QWidget* parent)
    : QWidget(parent)
    , m_stackBelow(stackBelow)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing its side-by-side minimum, which could hold the row too wide
    // to stack.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
}

QSize StackingRow::minimumSizeHint() const
{
    // Parts of 120 and 200 ask for 200, not 320.
    int widest = 0;
    for (int index = 0; index < m_layout->count(); ++index)
        widest = std::max(widest, m_layout->itemAt(index)->minimumSize().width());
    const QMargins margins = contentsMargins();
    return {widest + margins.left() + margins.right(), QWidget::minimumSizeHint().height()};
}

bool StackingRow::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void StackingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stack = width() < m_stackBelow;
    // With a limit of 400, shrinking from 500 to 400 changes nothing; 399 stacks.
    if (stack == stacked())
        return;
    m_layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (m_onStacked)
        m_onStacked(stack);
}
