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

int columnRightMargin(int width, int height, bool showSandbox, bool showRightDrawer)
{
    if (showSandbox)
        return paneWidth(width, height);
    if (showRightDrawer)
        return popupWidth(width);
    return kColumnMargin;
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
