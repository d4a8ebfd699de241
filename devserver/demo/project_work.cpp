// The demo projects' AI workspace: each project's full record, its sessions (workspace_sessions.h)
// with their messages, the models and material usage the workspace shows, the
// reports and experts; plain success answers for the other project, material, knowledge,
// template and report operations.
#include "devserver/demo/demo.h"
#include "devserver/demo/people.h"
#include "devserver/demo/project_custody.h"
#include "devserver/demo/project_rows.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/demo/workspace_sessions.h"

#include <QMap>
#include <memory>

namespace devserver::demo {

namespace {

// The query item's value as the workspace's maps key it.
QString queryValue(const RecordedRequest& request, const char* key)
{
    return QString::fromStdString(queryText(request, key));
}

} // namespace

// GET /im-p/api/v1/project/info: the board row with the record's other fields; owner, group chat
// and postponed end as the custody book holds them.
Reply projectInfo(const ProjectCustody& custody, const RecordedRequest& request)
{
    const QString id = queryValue(request, "id");
    const Json row = projectRow(id);
    // Must come before the fields are read: row is const, so reading a key with [] cannot add it,
    // and a null row has none. For the same reason the board row must have every key used below.
    if (row.is_null())
        return Reply::failure(1, "项目不存在");
    const Json expert{{"name", "项目顾问"}, {"desc", "你好，我是项目顾问，可以帮你梳理项目资料。"},
        {"recommend", Json::array({"这个项目的关键风险有哪些？", "帮我列出下周的工作重点"})}};
    // The group_id comes from the custody book: "demo-3102" for project 3102, "g-" and the id for
    // a project without an entry, and an empty text for 3110 until its group is created. The
    // group's own id, with "pg-", is a separate value.
    const Json group{{"create_time", "2025-01-06 09:30:00"}, {"creator", row["creator"]}, {"deleted", 0},
        {"group_id", custody.group(id.toStdString())}, {"id", "pg-" + id.toStdString()}, {"open_id", row["open_id"]},
        {"ProjectInfo_id", row["id"]}, {"update_time", "2025-01-06 09:30:00"}, {"updater", row["creator"]}};
    // A date in the custody book wins over the board row's delay_end_time. The book is const here,
    // so count guards at(), which would throw for a project that was not postponed. The user_id is
    // the book's owner as a text, "10004" for 3109 before a hand-over, while creator and
    // is_creator come from the board row.
    return Reply::envelope(Json{{"association_knowledge", associationKnowledge(id)}, {"is_creator", row["is_creator"]},
        {"expert", expert}, {"expert_id", "e-1"}, {"create_time", "2025-01-06 09:30:00"}, {"creator", row["creator"]},
        {"deleted", 0}, {"description", row["description"]}, {"end_time", row["end_time"]},
        {"delay_end_time",
            custody.delays.count(id.toStdString()) ? Json(custody.delays.at(id.toStdString())) : row["delay_end_time"]},
        {"group", group}, {"id", row["id"]}, {"level", row["level"]}, {"name", row["name"]},
        {"open_id", row["open_id"]}, {"path", ""}, {"pid", ""}, {"result", ""}, {"status", row["status"]},
        {"update_time", "2025-03-01 10:00:00"}, {"updater", row["creator"]},
        {"user_id", std::to_string(custody.owner(id.toStdString()))},
        {"p_prompt", "请用简洁的中文回答，并注明资料出处。"}, {"source", 1}, {"auto_filter", 0}});
}

namespace {

// Makes the session handlers first and binds them to their routes at the end. All of them capture
// the same work, so a session made by one is seen by the others.
void installSessions(DevServer& server)
{
    auto work = workspaceSessions(server);
    const auto list = [work](const RecordedRequest& request) {
        const QString project = queryValue(request, "project_id");
        // value() gives the empty array for an unknown project without adding an entry to the map,
        // so reading leaves the sessions as they are.
        return Reply::envelope(Json{{"data", work->sessions.value(project, Json::array())}});
    };
    const auto info = [work](const RecordedRequest& request) {
        const Json* session = work->find(queryText(request, "project_p_id"));
        // The session is the answer itself, not wrapped in "data" as in the list.
        return session ? Reply::envelope(*session) : Reply::failure(1, "会话不存在");
    };
    const auto history = [work](const RecordedRequest& request) {
        // Messages are kept by session, so the key is project_p_id, not the project's id.
        return Reply::envelope(
            Json{{"data", work->messages.value(queryValue(request, "project_p_id"), Json::array())}});
    };
    const auto branch = [work](const RecordedRequest& request) {
        const QString path = queryValue(request, "path");
        // A known path answers with its own branch. Otherwise the session's messages are the
        // answer, as a bare array without the "data" wrapper that history has.
        if (work->branches.contains(path))
            return Reply::envelope(work->branches.value(path));
        return Reply::envelope(work->messages.value(queryValue(request, "project_p_id"), Json::array()));
    };
    const auto create = [work](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // Takes the current number and then counts up, so nextSessionId is the id of the next
        // session, not of the last one.
        const int id = work->nextSessionId++;
        const Json model = body.contains("project_p_model") ? body["project_p_model"] : Json::object();
        // For a project without sessions, [] adds a null entry. It has to become an array before
        // the insert, which throws on null. The reference makes the insert change the stored list,
        // not a copy.
        Json& list = work->sessions[QString::fromStdString(textOf(body, "project_id"))];
        if (!list.is_array())
            list = Json::array();
        // New sessions go first, so the list answers with the newest on top. The id is stored as a
        // text, which the comparison in remove relies on, but the reply gives it as a number: "7"
        // here and 7 there.
        list.insert(list.begin(),
            Json{{"id", std::to_string(id)}, {"prompt", ""}, {"name", textOf(body, "name")},
                {"create_time", "2025-03-05 09:00:00"}, {"project_p_model_id", ""}, {"collect", 0},
                {"project_p_model", model}});
        work->start(id);
        return Reply::envelope(Json{{"project_p_id", id}});
    };
    // Makes a handler for changing one session: idKey names the body's field with the session id,
    // and apply does the edit in place. It runs only once the session is found, so the edits need
    // no check of their own. The handler keeps the idKey pointer, not the text, so pass string
    // literals.
    const auto change = [work](const char* idKey, std::function<void(Json&, const Json&)> apply) {
        return [work, idKey, apply](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            Json* session = work->find(textOf(body, idKey));
            if (!session)
                return Reply::failure(1, "会话不存在");
            apply(*session, body);
            return Reply::envelope(std::nullopt);
        };
    };
    const auto remove = [work](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        // The request names no project, so the lists of all projects are searched.
        for (Json& list : work->sessions)
            for (auto it = list.begin(); it != list.end(); ++it)
                if ((*it)["id"] == id) {
                    // Erasing invalidates the iterator and the loop's end, so the handler must
                    // return at once and not go on looping.
                    list.erase(it);
                    return Reply::envelope(std::nullopt);
                }
        return Reply::failure(1, "会话不存在");
    };

    server.route("GET", "/im-p/api/v1/project/p/list", signedIn(list));
    server.route("GET", "/im-p/api/v1/project/p/info", signedIn(info));
    server.route("GET", "/im-p/api/v1/project/p/history", signedIn(history));
    server.route("GET", "/im-p/api/v1/project/p/switch", signedIn(branch));
    server.route("POST", "/im-p/api/v1/project/p/create", signedIn(create));
    // Only the fields present in the body are copied, so a rename keeps the model and a change of
    // model keeps the name.
    server.route("POST", "/im-p/api/v1/project/p/update", signedIn(change("id", [](Json& session, const Json& body) {
        for (const char* key : {"name", "project_p_model"})
            if (body.contains(key))
                session[key] = body[key];
    })));
    // This route sends the session's id as project_p_id, where update uses "id". A body without
    // "collect" sets it to 0.
    server.route("POST", "/im-p/api/v1/project/p/collect",
        signedIn(change(
            "project_p_id", [](Json& session, const Json& body) { session["collect"] = body.value("collect", 0); })));
    server.route("POST", "/im-p/api/v1/project/p/delete", signedIn(remove));
}

// Answers that do not change with the request.
// The AI assistant's notices: task histories and reminders of two projects, and one without any.
Json aiNotices()
{
    const std::string user = std::to_string(kUserId);
    const Json history{{"due_date", "2025-09-30"}, {"id", "h-3106-1"}, {"start_date", "2025-09-01"}, {"status", 1},
        {"task_id", "t-31"}, {"task_name", "完成数据接入方案评审"}};
    const Json clocks = Json::array({Json{{"desc", "周五前提交能耗分析初稿"}, {"id", "c-3106-1"}, {"status", 0},
                                         {"task_id", "t-32"}, {"time", "2025-09-19 17:00:00"}},
        Json{{"desc", "下周一召开周例会"}, {"id", "c-3106-2"}, {"status", 0}, {"task_id", "t-33"},
            {"time", "2025-09-22 09:30:00"}}});
    // Json::array is spelled out because a braced list alone may be read as an object or as a copy
    // of its one element. The client gets a list even for a single reminder.
    const Json reminder = Json::array({Json{{"desc", "整理年度经营数据"}, {"id", "c-3103-1"}, {"status", 0},
        {"task_id", "t-41"}, {"time", "2025-06-10 10:00:00"}}});
    // The outer braces hold one pair that starts with a text, so they make an object with the key
    // "data". The project without notices still has both lists, empty, so all three entries have
    // the same shape.
    return {{"data",
        Json::array({Json{{"clocks", clocks}, {"histories", Json::array({history})}, {"id", "3106"},
                         {"name", "智慧园区能耗监测平台"}, {"user_id", user}},
            Json{{"clocks", reminder}, {"histories", Json::array()}, {"id", "3103"}, {"name", "年度经营分析会材料"},
                {"user_id", user}},
            Json{{"clocks", Json::array()}, {"histories", Json::array()}, {"id", "3109"},
                {"name", "华东区渠道拓展计划"}, {"user_id", user}}})}};
}

// Builds most answers once, at installation, and registers them from a table. The two POST routes
// after it have handlers of their own, and the last loop covers the operations that need no data.
void installFixedAnswers(DevServer& server)
{
    const Json models = Json::array({
        Json{{"value", "deepseek-r1"}, {"label", "通用"}, {"content", "推理能力强，适合分析"}, {"visible", 1},
            {"reasoning", 1}, {"instructions", 0}},
        Json{{"value", "qwen-max"}, {"label", "写作增强"}, {"content", "擅长长文写作"}, {"visible", 1},
            {"reasoning", 0}, {"instructions", 1}},
    });
    // The same people as in the pickers but under other keys: "name" instead of "nickname", with a
    // remark and without an avatar.
    Json members = Json::array();
    for (const Person& person : people())
        members.push_back(Json{{"dept", person.dept}, {"id", person.id}, {"mobile", person.mobile},
            {"name", person.nickname}, {"post", person.post}, {"remark", ""}});
    // The empty answers differ in shape by route: a bare array, an empty object, a number, or an
    // empty list under "list", "data" or "results". Keep a route's shape when giving it content.
    const std::pair<const char*, Json> gets[] = {
        {"/im-p/api/v1/project/p/model", models},
        {"/im-p/api/v1/project/users_list", members},
        {"/im-p/api/v1/project/im_msg", aiNotices()},
        {"/im-p/api/v1/project/kg", Json{{"data", Json::array()}, {"total", 0}}},
        {"/im-p/api/v1/project/p/model/list", Json{{"list", Json::array()}}},
        {"/im-p/api/v1/project/p/kg/collect/list", Json{{"list", Json::array()}}},
        {"/im-p/api/v1/project/p/kg/share/list", Json{{"list", Json::array()}}},
        {"/im-p/api/v1/project/pkg/list_obj", Json::object()},
        {"/im-p/api/v1/project/pkg/thread", Json::object()},
        {"/im-p/api/v1/project/p/history/code", Json::array()},
        {"/im-p/api/v1/project/report_outline/tree", Json{{"list", Json::array()}, {"title", ""}}},
        {"/im-p/api/v1/project/report_outline/log", Json::array()},
        {"/im-p/api/v1/project/report_chat/list", Json::array()},
        {"/im-p/api/v1/project/report/modify_log", Json::array()},
        {"/im-p/api/v1/expert/chat/log", Json::array()},
        {"/im-p/api/v1/project/kg/chat/log", Json::array()},
        {"/im-p/api/v1/expert/statistics_pkg_count", 0},
        {"/im-p/api/v1/kag/list", Json{{"results", Json::array()}}},
        {"/im-p/api/v1/kag/job/list", Json{{"data", Json::array()}}},
    };
    // The handler captures its own copy of data, since the table is a local that is gone when
    // requests arrive.
    for (const auto& [path, data] : gets)
        server.route(
            "GET", QString::fromUtf8(path), signedIn([data](const RecordedRequest&) { return Reply::envelope(data); }));
    server.route("POST", "/im-p/api/v1/project/info_list", signedIn([](const RecordedRequest& request) {
        Json infos = Json::array();
        // Rows come in the order of the ids asked for, and a repeated id gives its row twice. Ids
        // that are not texts or name no project are skipped without an error, so the answer can be
        // shorter than the request. value() returns a copy, so the loop does not depend on the
        // temporary body.
        for (const Json& id : bodyOf(request).value("ids", Json::array()))
            if (id.is_string() && !projectRow(QString::fromStdString(id.get<std::string>())).is_null())
                infos.push_back(projectRow(QString::fromStdString(id.get<std::string>())));
        return Reply::envelope(infos);
    }));
    server.route("POST", "/im-p/api/v1/project/p/statistics", signedIn([](const RecordedRequest&) {
        // The percent is num of total, rounded: 12 / 46 is 26.1. Change the three together.
        return Reply::envelope(
            Json{{"num", 12}, {"total", 46}, {"percent", 26.1}, {"chat_total", 64000}, {"active_num", 18000}});
    }));

    // Every other change succeeds without data.
    for (const char* path :
        {"project/update_name", "project/p/updata_prompt", "project/kg/create", "project/kg/del", "project/p/cancel_kg",
            "project/pkg/del", "project/pkg/update_name", "project/p/update_kg_active", "project/p/content_to_kg",
            "project/p/model/add", "project/p/model/update", "project/p/model/del", "project/p/kg/collect/add",
            "project/p/kg/share/add", "project/p/kg/collect/use", "project/p/kg/share/use", "project/p/kg/collect/del",
            "project/p/kg/share/del", "project/report/update_model", "project/report_outline/edit",
            "project/report_task/edit", "project/report/auto_write", "project/report/auto_write_stop",
            "project/report_chat/reset", "expert/chat/delete", "project/kg/chat/delete"})
        server.route("POST", QStringLiteral("/im-p/api/v1/") + QLatin1String(path),
            signedIn([](const RecordedRequest&) { return Reply::envelope(std::nullopt); }));
}

} // namespace

void installProjectWork(DevServer& server)
{
    // The handler holds the same custody book that the hand-over, group and postponing routes
    // change, so their effect shows in the next info answer.
    server.route("GET", "/im-p/api/v1/project/info",
        signedIn([custody = projectCustody(server)](
                     const RecordedRequest& request) { return projectInfo(*custody, request); }));
    installSessions(server);
    installFixedAnswers(server);
}

} // namespace devserver::demo
