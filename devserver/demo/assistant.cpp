// The demo projects' assistants and tracking: the project AI assistant's history, AI notices,
// workflow keys, follow-up entries and statistics. Kept in memory while the server runs.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/stream_feed.h"

#include <QHash>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

// The rows and streams shared by the handlers below. Rows keep "id" and "project_id" as strings,
// because the lookups compare them with request text. The follow-up rows stay newest first: the
// percent route takes the first match as the current progress.
struct Assistants {
    Json notices = Json::parse(R"([
        {"user_id": "10001", "id": "c2", "status": 1, "open_id": "2001", "create_time": "2025-04-10 08:00:00",
         "deleted": 0, "time": "2025-04-10", "project_id": "3106", "project_name": "智慧园区能耗监测平台",
         "desc": "「接入园区电表数据」将于 04-15 到期，当前进度 60%。", "extend": "", "update_time": "2025-04-10 08:00:00"},
        {"user_id": "10001", "id": "c1", "status": 2, "open_id": "2001", "create_time": "2025-04-09 08:00:00",
         "deleted": 0, "time": "2025-04-09", "project_id": "3106", "project_name": "智慧园区能耗监测平台",
         "desc": "「能耗告警规则评审」尚未开始，请安排评审时间。", "extend": "", "update_time": "2025-04-09 09:30:00"}])");
    Json follows = Json::parse(R"([
        {"id": "f2", "project_id": "3106", "desc": "完成数据接入方案评审", "progress": "45.5", "create_time": "2025-04-08 17:00:00"},
        {"id": "f1", "project_id": "3106", "desc": "项目启动", "progress": "10", "create_time": "2025-03-20 10:00:00"}])");
    // Raised before use, so the first entry created is "f11", clear of the "f1" and "f2" listed
    // above.
    int nextId = 10;
    // The open event stream of each assistant task.
    QHash<QString, std::weak_ptr<StreamFeed>> taskStreams;
    // Numbers the answers across all tasks; the first one is "s1".
    int nextAnswer = 0;
};

// One event on one line, ended by a single newline. dump() without indentation escapes line breaks
// inside strings, so an answer holding a table still takes one line per event.
QByteArray assistantLine(const Json& event)
{
    return "data: " + QByteArray::fromStdString(event.dump()) + "\n";
}

// Answers an input on the task's open stream: loading, the answer in pieces 60 ms apart, then
// the end and the wait for the next input.
void answerOnTaskStream(const std::shared_ptr<StreamFeed>& feed, const std::string& input, int answer)
{
    const QString text = QString::fromStdString("关于「" + input
        + "」：项目整体进展正常。\n\n| 任务 | 负责人 | 开始 | 截止 | 进度 | 风险说明 |\n|---|---|---|---|---|---|\n"
          "| 接入园区电表数据 | 张伟 | 04-01 | 04-15 | 60% | B 栋电表接口尚待联调 |\n"
          "| 能耗告警规则评审 | 李娜 | 04-10 | 04-20 | 0% | 评审时间尚未确定 |\n\n"
          "建议本周优先完成电表数据接入。");
    QList<QByteArray> lines{assistantLine({{"event", "loading"}})};
    // Every piece of an answer carries the same id. A second input sent before the first answer is
    // through has its pieces mixed in with it, and the id tells them apart.
    const std::string id = "s" + std::to_string(answer);
    // Cuts the QString and not its UTF-8 bytes, so a Chinese character of three bytes is never
    // split. A text of 20 units goes out as pieces of 8, 8 and 4.
    for (qsizetype at = 0; at < text.size(); at += 8)
        lines << assistantLine({{"event", "message"}, {"id", id}, {"data", text.mid(at, 8).toStdString()}});
    lines << assistantLine({{"event", "end"}}) << assistantLine({{"event", "userinput"}});
    // The waiting timers must not keep a closed stream's feed alive. Once its last owner lets go,
    // lock() fails and the remaining lines are dropped.
    std::weak_ptr<StreamFeed> target = feed;
    // All lines are scheduled at once, line i at i * 60 ms. With three pieces, "loading" goes at
    // 0, the pieces at 60, 120 and 180, "end" at 240 and "userinput" at 300. Each timer holds its
    // own copy of the line, as the list is gone by then.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QTimer::singleShot(int(i) * 60, [target, line = lines[i]] {
            if (auto open = target.lock())
                open->write(line);
        });
}

// Copies the matching rows in their stored order; a project without rows gives an empty array. A
// row whose "project_id" is not a string would make value() throw.
Json byProject(const Json& rows, const std::string& project)
{
    Json out = Json::array();
    for (const Json& row : rows)
        if (row.value("project_id", "") == project)
            out.push_back(row);
    return out;
}

// Removes the row with the body's "id"; a failure envelope when there is none.
Reply removeById(Json& rows, const RecordedRequest& request, const char* missing)
{
    const std::string id = textOf(bodyOf(request), "id");
    const auto before = rows.size();
    // Reads "id" from a const row, so every stored row must have that key. The size before and
    // after tells whether a row was removed.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row["id"] == id; }), rows.end());
    return rows.size() < before ? Reply::envelope(std::nullopt) : Reply::failure(1, missing);
}

// A conversation takes three calls: monitoring names the task, stream opens its event stream, and
// input sends a question. The reply to input is an empty envelope; the answer itself arrives on
// the open stream.
void installProjectAi(DevServer& server, std::shared_ptr<Assistants> state)
{
    // The history is fixed: each project gets the same two messages, with the requested id written
    // into them.
    server.route("GET", "/im-p/api/v1/project_ai/list", signedIn([](const RecordedRequest& request) {
        const std::string project = queryText(request, "project_id");
        // Newest first, as the server sends them.
        const Json rows = Json::array({
            {{"create_time", "2025-04-10 09:00:05"}, {"deleted", 0}, {"id", "a2"},
                {"message", "「接入园区电表数据」将于 04-15 到期，建议优先跟进。"}, {"project_id", project},
                {"role", "assistant"}, {"update_time", "2025-04-10 09:00:05"}, {"user_id", std::to_string(kUserId)}},
            {{"create_time", "2025-04-10 09:00:00"}, {"deleted", 0}, {"id", "a1"},
                {"message", "本周有哪些任务即将到期？"}, {"project_id", project}, {"role", "user"},
                {"update_time", "2025-04-10 09:00:00"}, {"user_id", std::to_string(kUserId)}},
        });
        return Reply::envelope(Json{{"data", rows}, {"total", rows.size()}});
    }));
    // The task id follows from the project alone, "task-3106" for project 3106, so asking again
    // gives the same one. Nothing is stored until the stream is opened.
    server.route("POST", "/im-p/api/v1/project_ai/monitoring", signedIn([](const RecordedRequest& request) {
        return Reply::envelope(Json{{"task_id", "task-" + textOf(bodyOf(request), "project_id")}});
    }));
    server.route("POST", "/im-p/api/v1/project_ai/stream", signedIn([state](const RecordedRequest& request) {
        auto feed = std::make_shared<StreamFeed>();
        // Opening a stream again for the same task replaces the entry, so later inputs are
        // answered on the newer stream. The map holds the feed weakly and does not keep it alive.
        state->taskStreams.insert(QString::fromStdString(textOf(bodyOf(request), "task_id")), feed);
        return Reply::stream({}).withFeed(feed);
    }));
    server.route("POST", "/im-p/api/v1/project_ai/input", signedIn([state](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // An unknown task gives an empty weak pointer and a closed stream an expired one, so both
        // fail to lock. The input is then acknowledged without an answer, and no answer number is
        // used up.
        if (auto feed = state->taskStreams.value(QString::fromStdString(textOf(body, "task_id"))).lock())
            answerOnTaskStream(feed, textOf(body, "input_data"), ++state->nextAnswer);
        return Reply::envelope(std::nullopt);
    }));
}

void installNotices(DevServer& server, std::shared_ptr<Assistants> state)
{
    server.route("GET", "/im-p/api/v1/task_clock/list", signedIn([state](const RecordedRequest& request) {
        const Json rows = byProject(state->notices, queryText(request, "project_id"));
        return Reply::envelope(Json{{"data", rows}, {"total", rows.size()}});
    }));
    server.route("POST", "/im-p/api/v1/task_clock/read", signedIn([state](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // An id that matches no notice changes nothing and is still answered with success, unlike
        // the delete route, which reports it.
        for (Json& row : state->notices)
            if (row["id"] == textOf(body, "id"))
                row["status"] = numberOf(body, "status", 2);
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/task_clock/del", signedIn([state](const RecordedRequest& request) {
        return removeById(state->notices, request, "提醒不存在");
    }));
}

void installWorkflows(DevServer& server)
{
    // Any code is accepted and its key is built from it: "abc" gives "demo-workflow-abc".
    server.route("GET", "/im-p/api/v1/workflow_key/get_by_id", signedIn([](const RecordedRequest& request) {
        const std::string code = queryText(request, "code");
        return Reply::envelope(Json{{"id", 1}, {"code", code}, {"key", "demo-workflow-" + code}, {"welcome", ""}});
    }));
    server.route("GET", "/im-p/api/v1/workflow_key/list", signedIn([](const RecordedRequest&) {
        // Both assistants share one code, so only the id, key and texts tell them apart.
        return Reply::envelope(Json{{"data",
            Json::array({{{"id", 2}, {"code", "ai_project_task"}, {"key", "demo-workflow-task"}, {"title", "任务助手"},
                             {"sub_title", "拆解任务、安排负责人"},
                             {"welcome", "你好，我是项目任务助手，可以帮你拆解任务、安排负责人。"}},
                {{"id", 3}, {"code", "ai_project_task"}, {"key", "demo-workflow-task-plan"}, {"title", "进度规划师"},
                    {"sub_title", "排期、里程碑与风险提醒"},
                    {"welcome", "你好，我是进度规划师，告诉我目标，我来排出里程碑。"}}})}});
    }));
}

void installFollowUp(DevServer& server, std::shared_ptr<Assistants> state)
{
    // Answers the bare array, without the "data" and "total" that wrap the notices.
    server.route("GET", "/im-p/api/v1/project_follow/list", signedIn([state](const RecordedRequest& request) {
        return Reply::envelope(byProject(state->follows, queryText(request, "project_id")));
    }));
    server.route("POST", "/im-p/api/v1/project_follow/create", signedIn([state](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // Goes in at the front to keep the newest first. Entries made here all carry the same
        // create_time, so their position is the only sign of their order.
        state->follows.insert(state->follows.begin(),
            Json{{"id", "f" + std::to_string(++state->nextId)}, {"project_id", textOf(body, "project_id")},
                {"desc", textOf(body, "desc")}, {"progress", textOf(body, "progress", "0")},
                {"create_time", "2025-04-11 10:00:00"}});
        return Reply::envelope(std::nullopt);
    }));
    server.route("GET", "/im-p/api/v1/project_follow/percent", signedIn([state](const RecordedRequest& request) {
        const Json rows = byProject(state->follows, queryText(request, "project_id"));
        // The newest entry's progress, as text. Project 3106 starts at "45.5"; after an entry with
        // "60" is created, this answers "60". A project without entries gives "0".
        return Reply::envelope(rows.empty() ? Json("0") : rows.front()["progress"]);
    }));
    server.route("GET", "/im-p/api/v1/statistics/project", signedIn([](const RecordedRequest&) {
        Json figures = Json::object();
        // Fixed figures, not computed from the follow-up rows. The counts add up to 8 and each
        // share is its part of that: 5 of 8 is 62.5, 1 of 8 is 12.5. Each count equals the length
        // of its list, so change the three together.
        const struct {
            const char* kind;
            int count;
            double share;
            const char* projects;
        } kinds[]
            = {{"afoot", 5, 62.5,
                   R"([{"name": "智慧园区能耗监测平台", "progress": "45.5"}, {"name": "电池回收调研", "progress": "30"},
                             {"name": "客户问答知识库", "progress": "72"}, {"name": "城市更新规划", "progress": "15"},
                             {"name": "年度预算编制", "progress": "88"}])"},
                {"week", 1, 12.5, R"([{"name": "智慧园区能耗监测平台", "progress": "45.5"}])"},
                {"delay", 1, 12.5, R"([{"name": "城市更新规划", "progress": "15"}])"},
                {"error", 1, 12.5, R"([{"name": "年度预算编制", "progress": "88"}])"}};
        // Each kind becomes three flat keys, such as "project_week", "percentage_week" and
        // "list_week". The list is parsed first, so it is sent as an array and not as a string of
        // JSON.
        for (const auto& k : kinds) {
            figures[std::string("project_") + k.kind] = k.count;
            figures[std::string("percentage_") + k.kind] = k.share;
            figures[std::string("list_") + k.kind] = Json::parse(k.projects);
        }
        return Reply::envelope(figures);
    }));
}

} // namespace

void installAssistants(DevServer& server)
{
    // One state for the three groups that remember something between requests. The workflow routes
    // get none, as their answers depend on the request alone.
    auto state = std::make_shared<Assistants>();
    installProjectAi(server, state);
    installNotices(server, state);
    installWorkflows(server);
    installFollowUp(server, state);
}

} // namespace devserver::demo
