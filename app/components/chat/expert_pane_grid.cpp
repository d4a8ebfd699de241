/*
 * A layout that arranges its items in equal columns, as many as the width allows, and makes each
 * row as high as its tallest item. heightForWidth() and setGeometry() use the same column and row
 * helpers, so the height asked for matches the height filled.
 */
#include "components/chat/expert_pane_grid.h"

#include <QWidget>
#include <algorithm>

ExpertPaneGrid::ExpertPaneGrid(int minColumnWidth, int spacing)
    : m_minColumnWidth(minColumnWidth)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// A layout owns its items, though not the widgets they hold.
ExpertPaneGrid::~ExpertPaneGrid()
{
    qDeleteAll(m_items);
}

void ExpertPaneGrid::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ExpertPaneGrid::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int ExpertPaneGrid::columnsAt(int width) const
{
    // n columns need only n - 1 gaps, so one spacing is added to the width. With a minimum of 300
    // and a spacing of 10, a width of 920 gives 930 / 310 = 3 columns, and 919 gives 2.
    const int fit = (width + spacing()) / (m_minColumnWidth + spacing());
    // At least one column even when empty, which keeps the clamp's bounds in order and
    // columnWidth() from dividing by zero.
    return std::clamp(fit, 1, std::max(1, count()));
}

int ExpertPaneGrid::columnWidth(int width) const
{
    const int columns = columnsAt(width);
    return std::max(0, (width - (columns - 1) * spacing()) / columns);
}

int ExpertPaneGrid::rowHeight(int from, int columns, int columnWidth) const
{
    int height = 0;
    // The last row may be short, so the range stops at the item count.
    for (int index = from; index < std::min(from + columns, count()); ++index) {
        const QLayoutItem* item = m_items.at(index);
        height = std::max(
            height, item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height());
    }
    return height;
}

int ExpertPaneGrid::heightForWidth(int width) const
{
    const int columns = columnsAt(width);
    const int cell = columnWidth(width);
    int height = 0;
    for (int from = 0; from < count(); from += columns)
        height += (from > 0 ? spacing() : 0) + rowHeight(from, columns, cell);
    return height;
}

// Prefers all items in one row at their minimum width.
QSize ExpertPaneGrid::sizeHint() const
{
    const int width = count() * m_minColumnWidth + std::max(0, count() - 1) * spacing();
    return {width, heightForWidth(width)};
}

QSize ExpertPaneGrid::minimumSize() const
{
    // The minimum is a single column, with the items stacked.
    return {std::min(m_minColumnWidth, sizeHint().width()), heightForWidth(m_minColumnWidth)};
}

void ExpertPaneGrid::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int columns = columnsAt(rect.width());
    const int cell = columnWidth(rect.width());
    int y = rect.y();
    for (int from = 0; from < count(); from += columns) {
        const int height = rowHeight(from, columns, cell);
        for (int index = from; index < std::min(from + columns, count()); ++index)
            m_items.at(index)->setGeometry(QRect(rect.x() + (index - from) * (cell + spacing()), y, cell, height));
        y += height + spacing();
    }
}
