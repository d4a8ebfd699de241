#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"

#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_start_point/dialog_frame.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"

namespace start_point_dialog {

void open(const QString& projectId, const QString& sessionId, const QString& reportId, const QString& model)
{
    Router::instance().dialog(
        [projectId, sessionId, reportId, model] {
            return dialog_frame::framed(
                QStringLiteral("个性化模块"), new StartPointMdPage(projectId, sessionId, reportId, model));
        },
        {.name = QStringLiteral("startPoint")});
}

} // namespace start_point_dialog
