// The demo project's reports: each project starts with one report of the demo user and one of a
// colleague. Only a report's creator may rename, share or delete it.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace devserver::demo {

namespace {

// One instance serves every report route: installReports makes it and each handler keeps a
// shared_ptr to it, so a change made by one route shows in the next answer.
struct DemoReports {
    std::vector<Json> rows;
    // Projects that already got their two seed reports. This is kept apart from the rows, so a
    // project whose seed was deleted does not get it back on the next list.
    std::vector<std::string> seededProjects;
    // Counts up over all projects, for seeds and added reports alike, so an id names one report
    // everywhere and ownerChange needs no project id.
    int nextId = 501;
};

void seedReports(DemoReports& reports, const std::string& projectId)
{
    if (std::find(reports.seededProjects.begin(), reports.seededProjects.end(), projectId)
        != reports.seededProjects.end())
        return;
    reports.seededProjects.push_back(projectId);
    const std::string me = std::to_string(kUserId);
    // The second seed belongs to user 10002 (10001 + 1), which gives the client a report that
    // ownerChange refuses to touch.
    const std::pair<const char*, std::string> seeds[]
        = {{"新能源电池回收调研报告", me}, {"园区安全巡检周报", std::to_string(kUserId + 1)}};
    for (const auto& [title, owner] : seeds)
        reports.rows.push_back(Json{{"id", std::to_string(reports.nextId++)}, {"title", title},
            {"project_id", projectId}, {"user_id", owner}, {"status", 1}, {"create_time", "2025-02-21 11:00:00"},
            {"created_at", "2025-02-21 11:00:00"}});
}

// The pointer leads into the rows vector, so it holds only until a row is added or erased.
Json* reportRow(DemoReports& reports, const std::string& id)
{
    for (Json& row : reports.rows)
        if (textOf(row, "id") == id)
            return &row;
    return nullptr;
}

// Runs `change` on the report the body names when the demo user created it.
template <typename Change> Reply ownerChange(DemoReports& reports, const RecordedRequest& request, Change change)
{
    const Json body = bodyOf(request);
    Json* row = reportRow(reports, textOf(body, "id"));
    if (!row)
        return Reply::failure(1, "文件不存在");
    if (textOf(*row, "user_id") != std::to_string(kUserId))
        return Reply::failure(1, "只有文件创建者可以操作");
    // Nothing may use the row after this call: the change passed by the delete route erases it.
    change(*row, body);
    return Reply::envelope(std::nullopt);
}

} // namespace

void installReports(DevServer& server)
{
    auto reports = std::make_shared<DemoReports>();
    server.route("GET", "/im-p/api/v1/project/report/list", signedIn([reports](const RecordedRequest& request) {
        const std::string projectId = queryText(request, "project_id");
        // Seeding happens on a project's first list, before the filter, so the seeds are in that
        // same answer. A report added earlier keeps its place ahead of them.
        seedReports(*reports, projectId);
        Json rows = Json::array();
        for (const Json& row : reports->rows)
            if (textOf(row, "project_id") == projectId)
                rows.push_back(row);
        return Reply::envelope(rows);
    }));
    server.route("POST", "/im-p/api/v1/project/report/add", signedIn([reports](const RecordedRequest& request) {
        const std::string id = std::to_string(reports->nextId++);
        reports->rows.push_back(Json{{"id", id}, {"title", "未命名文件"},
            {"project_id", textOf(bodyOf(request), "project_id")}, {"user_id", std::to_string(kUserId)}, {"status", 1},
            {"create_time", "2025-03-01 09:00:00"}, {"created_at", "2025-03-01 09:00:00"}});
        return Reply::envelope(id);
    }));
    server.route("POST", "/im-p/api/v1/project/report/edit", signedIn([reports](const RecordedRequest& request) {
        return ownerChange(
            *reports, request, [](Json& row, const Json& body) { row["title"] = textOf(body, "title"); });
    }));
    server.route("POST", "/im-p/api/v1/project/report/share", signedIn([reports](const RecordedRequest& request) {
        // A toggle: status 1 becomes 2, and the next call turns 2 back into 1.
        return ownerChange(
            *reports, request, [](Json& row, const Json&) { row["status"] = numberOf(row, "status") == 2 ? 1 : 2; });
    }));
    server.route("POST", "/im-p/api/v1/project/report/del", signedIn([reports](const RecordedRequest& request) {
        // The id is a copy from the body, since erase_if moves rows about while the comparison
        // still needs it.
        const std::string id = textOf(bodyOf(request), "id");
        return ownerChange(*reports, request, [&](Json&, const Json&) {
            std::erase_if(reports->rows, [&](const Json& row) { return textOf(row, "id") == id; });
        });
    }));
}

} // namespace devserver::demo
