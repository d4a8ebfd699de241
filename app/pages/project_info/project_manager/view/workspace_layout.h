// The workspace page's geometry: the width class, the right panes' widths, the message column's
// right margin, how the column and a pane share the conversation area and the drag auto-scroll
// direction. Pure functions of the page's size.
#pragma once

namespace workspace_layout {

inline constexpr int kHeaderHeight = 68;
inline constexpr int kNarrowWidth = 600; // at most this wide is narrow
inline constexpr int kPopupWidth = 426;
inline constexpr int kColumnMargin = 10;
// The least width of the message column beside a pane, and of a pane that gives way to it.
inline constexpr int kMinColumnWidth = 320;
inline constexpr int kMinPaneWidth = 320;

bool isNarrow(int width);
// The preview pane: as wide as it is tall (H - 68), or 90 % of a narrow page.
int paneWidth(int width, int height);
// The chat controls popup: 426, or 90 % of a narrow page.
int popupWidth(int width);
// The message column's width and the right pane's in a conversation area `room` wide, below the
// header. `wanted`: the pane's own width (0 without a pane). The pane narrows so the column keeps
// kMinColumnWidth; where it cannot keep kMinPaneWidth that way, the pane takes the whole area and
// the column is hidden (width 0). Nothing of the column lies under the pane.
struct Areas {
    int column;
    int pane;
};
Areas shareArea(int room, int wanted);

// -1 above 10 % of the window's height, +1 below 80 %, else 0 (both bounds strict).
int dragDirection(double y, double windowHeight);

} // namespace workspace_layout
