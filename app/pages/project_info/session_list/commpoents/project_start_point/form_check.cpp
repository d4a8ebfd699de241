/*
 * Walks a form's required entries with one else-if chain, so a form lacking both target and
 * background items gets a single toast, the target's.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/form_check.h"

#include "framework/overlay.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"

#include <QString>

namespace form_check {

bool complete(const QString* templateName, const QString& target, const QString& analysis, const BgItems& bg)
{
    const char* missing = nullptr;
    // A null templateName skips this check; a given but empty one is reported before anything
    // else.
    if (templateName && templateName->isEmpty())
        missing = "请输入模版名称";
    else if (target.isEmpty())
        missing = "请输入目标设定";
    else if (analysis.isEmpty())
        missing = "请输入处理框架";
    else if (bg.size() == 0)
        missing = "背景信息最少添加一条";
    if (!missing)
        return true;
    Overlay::instance().showToast(QString::fromUtf8(missing));
    return false;
}

} // namespace form_check
