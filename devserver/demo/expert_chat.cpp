// The demo's chat panels: per project an expert conversation growing from one root message (ids of
// six characters and more) with streamed answers holding a Mermaid and an SVG block, regenerated
// answers as siblings, branch switches and deletion; the association switch kept per project and
// the ticked-file count (0 or 2 by project); and the report amendment streamed in five steps over
// four tasks half a second apart ("出错" in a text fails it), its runs kept for the history.
#include "devserver/demo/chat_tree.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QDateTime>
#include <QMap>
#include <memory>

namespace devserver::demo {

namespace {

// Answers the expert chat, association switch and report amendment requests from one
// ExpertChatDemo that the handlers share. Conversations are made on demand: expertTree plants the
// root, and only then can a turn be added or a log read. Both stream builders change the stored
// state first, then compose the complete reply and hand it over in pieces with a fixed pause.
// installExpertChat replaces the process-wide state before it registers the routes, so
// associationKnowledge reads the same switch the prompt route writes.
constexpr auto kExpertDemoAnswer = "以下是梳理后的**项目推进流程**：\n\n"
                                   "```mermaid\ngraph LR\n  立项 --> 调研 --> 撰写 --> 评审\n```\n\n"
                                   "关键节点的示意图：\n\n"
                                   "```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\">"
                                   "<rect width=\"120\" height=\"40\" rx=\"6\" fill=\"#6366F1\"/></svg>\n```\n\n"
                                   "建议先确认 `调研范围`，再分配撰写任务。";

// The id counter is handed to the trees of all projects, so it belongs here and not in a tree.
// Reports key their runs separately from the projects' conversations.
struct ExpertChatDemo {
    QMap<QString, ChatTree> trees; // project id -> conversation
    QMap<QString, int> association; // project id -> the switch
    QMap<QString, Json> amendmentRuns; // report id -> runs, newest first
    int nextId = 300001;
};

// Returns a reference into the map, so callers change the stored conversation. A project id seen
// for the first time, or seen again after a deletion, gets an empty tree and then its root.
ChatTree& expertTree(ExpertChatDemo& demo, const QString& project)
{
    ChatTree& tree = demo.trees[project];
    if (!tree.hasRoot())
        tree.plantRoot(demo.nextId, "项目对话开始");
    return tree;
}

// Builds the events in the order think, question, message pieces, father, end. The turn is added
// before any event is written, because the question, path and children are read back from the
// tree.
Reply expertStream(ExpertChatDemo& demo, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    ChatTree& tree = expertTree(demo, QString::fromStdString(textOf(body, "project_id")));
    const ChatTreeTurn turn = tree.addTurn(demo.nextId, body, kExpertDemoAnswer);

    QByteArray stream = streamEvent({{"event", "think"}, {"data", "先回顾项目资料，再给出建议。"}});
    // A regenerated answer goes under a question that is already there, so no question event is
    // sent for it.
    if (!turn.regenerated)
        stream += tree.questionEvent(turn.question);
    // Slicing the QString counts UTF-16 units; slicing the UTF-8 bytes could cut a Chinese
    // character in half. The answer holds no surrogate pairs, so a cut at any unit is valid.
    const QString text = QString::fromUtf8(kExpertDemoAnswer);
    const std::string answerPath = tree.path(turn.answer);
    for (qsizetype at = 0; at < text.size(); at += 16)
        stream += streamEvent({{"event", "message"}, {"role", "assistant"}, {"id", turn.answer}, {"path", answerPath},
            {"level_ids", ""}, {"data", {{"content", text.mid(at, 16).toStdString()}}}});
    stream += streamEvent({{"event", "father"}, {"level_ids", tree.children(turn.question)}});
    stream += streamEvent(
        {{"event", "end"}, {"data", {{"content", kExpertDemoAnswer}, {"think", "先回顾项目资料，再给出建议。"}}}});
    QList<int> cuts;
    // The cuts ignore event borders, so a client has to buffer until an event is whole. A stream
    // of 150 bytes is cut at 64 and 128; one of 128 bytes only at 64, which avoids an empty last
    // piece.
    for (int at = 64; at < stream.size(); at += 64)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(30));
}

// Four tasks; each step finishes one more, step 5 all of them.
Json amendmentProgress(int step, const Json& inputs)
{
    const char* titles[] = {"理解修改意见", "定位相关章节", "生成修改内容", "写回报告"};
    Json tasks = Json::array();
    for (int n = 1; n <= 4; ++n) {
        // At step 3, tasks 1 and 2 are finished, 3 is running and 4 is waiting. At step 5 no task
        // equals the step, so all four are finished.
        Json task{{"title", titles[n - 1]}, {"status_desc", n < step ? "已完成" : (n == step ? "进行中" : "等待中")}};
        if (n == 1 && step > 1) {
            Json points = Json::array();
            int k = 0;
            for (const Json& input : inputs)
                points.push_back(Json{{"info", {{"requirements", input}}},
                    {"details",
                        Json::array({Json{{"name", "修改点" + std::to_string(++k)},
                            {"suggestion", "按意见调整相关段落的表述，并补充数据出处。"}}})}});
            // The list travels as JSON text inside the JSON, unlike `checked`, which is a real
            // array, so a reader must parse it a second time. Two inputs give 修改点1 and 修改点2.
            task["list"] = points.dump();
        }
        if (n == 2 && step > 2)
            task["checked"]
                = Json::array({Json{{"name", "第一章 项目背景"}, {"suggestion", "补充政策背景与市场规模。"}}});
        if (n == 3 && step > 3)
            task["checked"] = Json::array({Json{{"name", "第一章 项目背景"},
                {"answer",
                    "近年来，新能源电池回收市场持续扩大，相关政策陆续出台。\n行业规模预计三年内翻番。\n"
                    "主要企业加快布局回收网络。\n地方政府推出试点项目。"}}});
        tasks.push_back(std::move(task));
    }
    const char* headlines[]
        = {"正在理解修改意见...", "正在定位相关章节...", "正在生成修改内容...", "正在写回报告...", "修改完成"};
    // The clamp keeps the index within the five headlines; the step itself is reported unchanged.
    return Json{{"title", headlines[std::clamp(step, 1, 5) - 1]}, {"step", step}, {"task_list", tasks}};
}

Reply amendmentStream(ExpertChatDemo& demo, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const Json inputs = body.value("inputs", Json::array());
    Json& runs = demo.amendmentRuns[QString::fromStdString(textOf(body, "report_id"))];
    // A report without runs yields a null value here, and inserting at an iterator throws on
    // anything but an array.
    if (!runs.is_array())
        runs = Json::array();
    // The run is recorded before the outcome is decided, so failed amendments appear in the
    // history too.
    runs.insert(runs.begin(),
        Json{{"inputs", inputs},
            {"create_time",
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()}});
    // Searching the dumped array covers all inputs at once; dump() leaves Chinese text unescaped
    // by default, so the match works.
    const bool fails = inputs.dump().find("出错") != std::string::npos;
    QList<QByteArray> chunks;
    for (int step = 1; step <= 5; ++step) {
        if (fails && step == 3) {
            chunks << streamEvent({{"event", "error"}, {"data", "修改内容生成失败"}});
            break;
        }
        chunks << streamEvent({{"event", "message"}, {"role", "assistant"}, {"id", "0"}, {"path", "0"},
            {"level_ids", ""}, {"data", amendmentProgress(step, inputs)}});
    }
    chunks << streamEvent({{"event", "end"}, {"data", {{"content", "修改完成"}}}});
    return Reply::stream(chunks, std::chrono::milliseconds(500));
}

// The demo's panels (one for the process: the project record reads the switch from it).
std::shared_ptr<ExpertChatDemo>& expertChatDemo()
{
    // Starts with an empty state, so the switch can be read before any panel is installed.
    static auto demo = std::make_shared<ExpertChatDemo>();
    return demo;
}

Json seededAmendmentRuns()
{
    return Json::array(
        {Json{{"inputs", Json::array({"把第一章的标题改为“项目背景与意义”", "第二段补充政策背景，\n并注明出处"})},
            {"create_time", "2025-02-21 15:30:00"}}});
}

} // namespace

// A project whose switch was never set counts as on (1), and reading it adds no entry.
int associationKnowledge(const QString& projectId)
{
    return expertChatDemo()->association.value(projectId, 1);
}

void installExpertChat(DevServer& server)
{
    // The handlers hold their own pointer, so a second installation leaves an earlier server's
    // state alive while the process-wide pointer moves on to the new one.
    std::shared_ptr<ExpertChatDemo> demo = expertChatDemo() = std::make_shared<ExpertChatDemo>();
    demo->amendmentRuns[QStringLiteral("501")] = seededAmendmentRuns();
    server.route("GET", "/im-p/api/v1/expert/chat/log", signedIn([demo](const RecordedRequest& request) {
        return Reply::envelope(expertTree(*demo, QString::fromStdString(queryText(request, "project_id"))).log());
    }));
    server.route("POST", "/im-p/api/v1/expert/chat/stream",
        signedIn([demo](const RecordedRequest& request) { return expertStream(*demo, request); }));
    server.route("POST", "/im-p/api/v1/expert/chat/switch", signedIn([demo](const RecordedRequest& request) {
        const std::string path = textOf(bodyOf(request), "path");
        // The request names only a path, not a project, so the trees are tried in turn and the
        // first that accepts it answers. The loop needs references, or the switch would be made on
        // a copy.
        for (ChatTree& tree : demo->trees)
            if (tree.switchTo(path))
                return Reply::envelope(tree.log());
        return Reply::failure(1, "分支不存在");
    }));
    server.route("POST", "/im-p/api/v1/expert/chat/delete", signedIn([demo](const RecordedRequest& request) {
        demo->trees.remove(QString::fromStdString(textOf(bodyOf(request), "project_id")));
        return Reply::envelope(std::nullopt);
    }));
    server.route("GET", "/im-p/api/v1/expert/statistics_pkg_count", signedIn([](const RecordedRequest& request) {
        // Even project ids have two ticked files, odd ones none.
        const long long id = queryNumber(request, "project_id");
        return Reply::envelope(Json(id % 2 == 0 ? 2 : 0));
    }));
    server.route("POST", "/im-p/api/v1/project/p/updata_prompt", signedIn([demo](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // A prompt update without this field must leave the switch as it was.
        if (body.contains("association_knowledge"))
            demo->association[QString::fromStdString(textOf(body, "project_id"))]
                = int(numberOf(body, "association_knowledge"));
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/report/stream_modify",
        signedIn([demo](const RecordedRequest& request) { return amendmentStream(*demo, request); }));
    server.route("GET", "/im-p/api/v1/project/report/modify_log", signedIn([demo](const RecordedRequest& request) {
        // value() keeps a read from creating an entry; an unknown report comes back null and is
        // answered as an empty list.
        const Json runs = demo->amendmentRuns.value(QString::fromStdString(queryText(request, "report_id")));
        return Reply::envelope(runs.is_array() ? runs : Json::array());
    }));
}

} // namespace devserver::demo
