// The chat panels' geometry (expert, amendment, external information): the header, the preview pane
// beside the conversation, the selection toolbar's anchor and the drag auto-scroll band. Pure.
#pragma once

#include <QPointF>

namespace panel_layout {

inline constexpr int kHeaderHeight = 68;
inline constexpr int kPaneWidth = 540;
inline constexpr int kColumnInset = 10;
inline constexpr int kListCacheExtent = 5000; // pixels of cards kept built beyond the visible area

inline constexpr int kMinColumnWidth = 320; // the least conversation width beside the pane

// The preview pane's width in a panel `panelWidth` wide: 540, or the whole panel where the
// conversation would keep less than kMinColumnWidth beside it (the pane then lies over it).
inline int paneWidth(int panelWidth)
{
    return panelWidth - kPaneWidth < kMinColumnWidth ? panelWidth : kPaneWidth;
}

// The conversation column's right inset: clear of the open pane beside it, else 10.
inline int columnRightInset(bool showSandbox, int panelWidth)
{
    return showSandbox && paneWidth(panelWidth) == kPaneWidth ? kPaneWidth : kColumnInset;
}

// Where the selection toolbar's top-left corner sits from the point a selection was released at:
// the expert panel's (x - 120, y + 20), the external-information panel's (x - 160, y - 30).
inline constexpr QPointF kExpertToolBarOffset{-120, 20};
inline constexpr QPointF kEicToolBarOffset{-160, -30};

// The selection toolbar's top-left corner for a pointer released at `at`, in the same coordinates.
inline QPointF toolBarPosition(QPointF at, QPointF offset = kExpertToolBarOffset)
{
    return at + offset;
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
