#include "widgets/im_views.h"

#include "framework/overlay.h"

namespace velmora_common {

void IMViews::showToast(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    Overlay::instance().showToast(text);
}

} // namespace velmora_common
