// The workspace page's geometry: the width class, the right panes' widths, the message column's
// right margin and the drag auto-scroll direction. Pure functions of the page's size.
#pragma once

namespace workspace_layout {

inline constexpr int kHeaderHeight = 68;
inline constexpr int kNarrowWidth = 600; // at most this wide is narrow
inline constexpr int kPopupWidth = 426;
inline constexpr int kColumnMargin = 10;

bool isNarrow(int width);
// The preview pane: as wide as it is tall (H - 68), or 90 % of a narrow page.
int paneWidth(int width, int height);
// The chat controls popup: 426, or 90 % of a narrow page.
int popupWidth(int width);
// The message column keeps clear of an open pane (the preview first), else 10 pixels.
int columnRightMargin(int width, int height, bool showSandbox, bool showRightDrawer);
// -1 above 10 % of the window's height, +1 below 80 %, else 0 (both bounds strict).
int dragDirection(double y, double windowHeight);

} // namespace workspace_layout
