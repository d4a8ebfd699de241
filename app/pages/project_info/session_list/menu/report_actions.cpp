#include "pages/project_info/session_list/menu/report_actions.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "services/file_write_api.h"

#include <exception>

namespace report_actions {

QString field(const Json& row, const char* key)
{
    if (!row.is_object())
        return {};
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return {};
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

bool ownedByMe(const Json& row)
{
    const QString me = Global::token ? Global::token->userId.value_or(QString()) : QString();
    return !me.isEmpty() && field(row, "user_id") == me;
}

QCoro::Task<std::optional<Json>> load(QString projectId)
{
    Json query{{"project_id", projectId.toStdString()}, {"page", 1}, {"pageSize", 10000}};
    Json answer;
    try {
        answer = co_await FileWriteAPI::getReportlist(std::move(query));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (!answer.is_object() || data == answer.end() || !data->is_array())
        co_return std::nullopt;
    co_return *data;
}

void open(const QString& projectId, const Json& row, const QString& type)
{
    Router::instance().toNamed(
        QStringLiteral("/file_write"), {{"project_id", projectId}, {"report_id", field(row, "id")}, {"type", type}});
}

QCoro::Task<void> create(QString projectId, QString type)
{
    QString id;
    Json body{{"project_id", projectId.toStdString()}};
    try {
        id = co_await FileWriteAPI::createReport(std::move(body));
    } catch (const std::exception&) {
        co_return;
    }
    if (id.isEmpty())
        co_return;
    Overlay::instance().showToast(QStringLiteral("创建成功"));
    const Json created{{"id", id.toStdString()}};
    report_actions::open(projectId, created, type);
}

QCoro::Task<bool> share(Json row)
{
    Json body{{"id", field(row, "id").toStdString()}};
    try {
        co_return co_await FileWriteAPI::shareReport(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<bool> remove(Json row)
{
    bool deleted = false;
    Json body{{"id", field(row, "id").toStdString()}};
    try {
        deleted = co_await FileWriteAPI::deleteReport(std::move(body));
    } catch (const std::exception&) {
    }
    if (deleted)
        Overlay::instance().showToast(QStringLiteral("删除成功"));
    co_return deleted;
}

QCoro::Task<bool> rename(QString reportId, QString title)
{
    title = title.trimmed();
    if (title.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入文件名称"));
        co_return false;
    }
    bool saved = false;
    Json body{{"id", reportId.toStdString()}, {"title", title.toStdString()}};
    try {
        saved = co_await FileWriteAPI::editReportTitle(std::move(body));
    } catch (const std::exception&) {
    }
    if (saved)
        Overlay::instance().showToast(QStringLiteral("修改成功"));
    co_return saved;
}

} // namespace report_actions
