// Opens the start-point page in its host dialog "个性化模块" (914 x 600, a close icon). The ids
// set the page's mode: neither (new session), a session id (the open session) or a report id
// (the report chat). The page's controller lives while the dialog is open.
#pragma once

#include <QString>

namespace start_point_dialog {

void open(const QString& projectId, const QString& sessionId, const QString& reportId, const QString& model);

} // namespace start_point_dialog
