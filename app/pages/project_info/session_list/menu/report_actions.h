// The report operations both report list panels run (the left tab menu's own and the session list
// controller's for the foot tab menu): load, create and open, collaboration, delete, rename. Each
// request shows its own loading caption and the server's message when it fails.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QString>
#include <optional>

namespace report_actions {

// The project's report rows in server order; nothing when the request failed.
QCoro::Task<std::optional<Json>> load(QString projectId);
// Creates a report: "创建成功" and the report page opens; a refusal does nothing more.
QCoro::Task<void> create(QString projectId, QString type);
// Opens the report page of `row`.
void open(const QString& projectId, const Json& row, const QString& type);
// Switches collaboration on or off (one request for both).
QCoro::Task<bool> share(Json row);
// True and "删除成功" when the server deleted the report.
QCoro::Task<bool> remove(Json row);
// The title trimmed; "请输入文件名称" for an empty one, "修改成功" when the server saved it.
QCoro::Task<bool> rename(QString reportId, QString title);

// The signed-in user created the report.
bool ownedByMe(const Json& row);
// The row's `key` as text ("" when absent; a number gives its digits).
QString field(const Json& row, const char* key);

} // namespace report_actions
