/*
 * Derives the column, pane and popup widths and the drag direction from the sizes passed in, with
 * no stored state.
 */
#include "pages/project_info/project_manager/view/workspace_layout.h"

namespace workspace_layout {

bool isNarrow(int width)
{
    return width <= kNarrowWidth;
}

int paneWidth(int width, int height)
{
    return isNarrow(width) ? int(width * 0.9) : height - kHeaderHeight;
}

int popupWidth(int width)
{
    return isNarrow(width) ? int(width * 0.9) : kPopupWidth;
}

Areas shareArea(int room, int wanted)
{
    if (wanted <= 0)
        return {room, 0};
    // With room 1000 and wanted 700 the column would get 300, under 320, so the next case gives
    // 320 and 680.
    if (room - wanted >= kMinColumnWidth)
        return {room - wanted, wanted};
    if (room - kMinColumnWidth >= kMinPaneWidth)
        return {kMinColumnWidth, room - kMinColumnWidth};
    return {0, room};
}

int dragDirection(double y, double windowHeight)
{
    if (y < 0.1 * windowHeight)
        return -1;
    if (y > 0.8 * windowHeight)
        return 1;
    return 0;
}

} // namespace workspace_layout
