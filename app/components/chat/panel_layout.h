// The chat panels' geometry (expert, amendment, knowledge base): the header, the preview pane
// beside the conversation, the selection toolbar's anchor and the drag auto-scroll band. Pure.
#pragma once

#include <QPointF>

namespace panel_layout {

inline constexpr int kHeaderHeight = 68;
inline constexpr int kPaneWidth = 540;
inline constexpr int kColumnInset = 10;
inline constexpr int kListCacheExtent = 5000; // pixels of cards kept built beyond the visible area

// The conversation column's right inset: clear of the open pane, else 10.
inline int columnRightInset(bool showSandbox)
{
    return showSandbox ? kPaneWidth : kColumnInset;
}

// The selection toolbar's top-left corner for a pointer released at `at` (body coordinates).
inline QPointF toolBarPosition(QPointF at)
{
    return {at.x() - 120, at.y() + 20};
}

// -1 in the top 5 % of the window's height, +1 below 80 %, else 0 (both bounds strict).
inline int dragDirection(double y, double windowHeight)
{
    if (y < 0.05 * windowHeight)
        return -1;
    if (y > 0.8 * windowHeight)
        return 1;
    return 0;
}

} // namespace panel_layout
