// The demo AI workflow service under /workflow/v1/: a streamed chat that answers per workflow key
// (task histories and clocks, text optimisation, the group-task roles) and the suggested questions.
// A request without a demo workflow key in "Token" is refused with 401, as the service does.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace devserver::demo {

namespace {

constexpr auto kWorkflowKeyPrefix = "Bearer demo-workflow-";

// Made once per installation and shared by all chat requests, so ids keep rising and a proposal
// can be confirmed in a later request.
struct DemoWorkflows {
    int nextConversation = 0;
    int nextMessage = 0;
    std::map<std::string, std::string> proposals; // conversation: the project proposed last
};

// "task_history", "optimization", "task", "task-plan", ... from the "Token" header; empty when absent.
std::string workflowOf(const RecordedRequest& request)
{
    const QByteArray token = request.header("Token");
    // "Bearer demo-workflow-task_history" gives "task_history". The bare prefix gives an empty
    // name, which callers refuse just like a missing header.
    return token.startsWith(kWorkflowKeyPrefix) ? token.mid(int(strlen(kWorkflowKeyPrefix))).toStdString()
                                                : std::string();
}

// The order of the checks matters: "task_history" also starts with "task", so its summary for the
// query "--" has to be tried before the general task answer.
std::string workflowAnswer(const std::string& workflow, const Json& body)
{
    const std::string query = textOf(body, "query");
    if (workflow == "optimization") {
        std::string text = query;
        // Trailing blanks and newlines go, so that the full stop added below directly follows the
        // text.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
            text.pop_back();
        return "各位同事，" + text + "。请大家按计划推进，如有问题及时在群里沟通，谢谢！";
    }
    if (workflow == "task_history" && query == "--")
        return "## 任务概况\n\n「接入园区电表数据」由 **张伟** 负责，截止 **04-15**，当前进度 60%。\n\n"
               "| 阶段 | 状态 |\n|---|---|\n| 方案评审 | 已完成 |\n| 数据接入 | 进行中 |\n\n"
               "建议本周内完成 B 栋电表的联调。";
    // A search limited to position 0 is a prefix test: it matches "task", "task-plan" and
    // "task_history", but not a name with "task" further in.
    if (workflow.rfind("task", 0) == 0)
        return "收到：「" + query
            + "」。\n\n建议拆分为以下任务：\n\n1. 明确负责人与截止时间\n2. 每周五同步进展\n3. "
              "风险项在群里及时提出";
    return "关于「" + query + "」：目前进展正常，请继续关注到期任务。";
}

// The project-creation workflow: a question without "创建" gets a proposal for a project named
// after it (at most 20 characters, due in 30 days); one with "创建" creates the project it names,
// or else the conversation's last proposal, and the answer's last piece names the new project's id.
std::string createProjectAnswer(DevServer& server, DemoWorkflows& state, const std::string& conversation,
    const std::string& query, std::string& created)
{
    // Line breaks and runs of blanks become single spaces, which keeps the name within one row of
    // the table below.
    QString name = QString::fromStdString(query).simplified();
    // Has to be read before the loop below removes the word from the name.
    const bool create = name.contains(QStringLiteral("创建"));
    // Longer words come first: removing "创建" first would leave "确认" of "确认创建" behind as a project
    // name. "创建项目：新品发布会筹备" becomes "：新品发布会筹备", and the next loop drops the colon.
    for (const char* word : {"确认创建", "创建项目", "创建"})
        name.remove(QString::fromUtf8(word));
    while (!name.isEmpty() && QStringLiteral("：:，,。 ").contains(name.front()))
        name.remove(0, 1);
    name = name.left(20);
    // A bare "确认创建" leaves nothing, so the name comes from the conversation's last proposal. For a
    // conversation without one the lookup adds an empty entry, and the reply asks for a name.
    if (name.isEmpty())
        name = QString::fromStdString(state.proposals[conversation]);
    if (name.isEmpty())
        return "请告诉我项目名称，我来帮你创建。";
    const std::string end = QDate::currentDate().addDays(30).toString(Qt::ISODate).toStdString();
    if (create) {
        // Handed back apart from the answer text, because the caller slices that text and this
        // JSON must stay in one piece.
        created = Json{{"project_id", createBoardProject(server, name.toStdString(), end)}}.dump();
        return "好的，正在创建项目「" + name.toStdString() + "」……";
    }
    // Replaces the conversation's earlier proposal, so a later confirmation creates the latest
    // one.
    state.proposals[conversation] = name.toStdString();
    return "好的，我整理了项目信息：\n\n| 项目名称 | 截止日期 | 负责人 |\n|---|---|---|\n| " + name.toStdString()
        + " | " + end + " | 林晓 |\n\n建议的第一批任务：\n\n1. 明确目标与预算\n2. 确定成员分工\n3. 排出里程碑\n\n"
        + "确认无误请回复「**确认创建**」。";
}

// Builds the whole event stream up front: a ping, one message event per piece of the answer, then
// message_end. All events after the ping carry the same conversation and message ids.
Reply workflowChat(DevServer& server, DemoWorkflows& state, const RecordedRequest& request)
{
    const std::string workflow = workflowOf(request);
    if (workflow.empty())
        return Reply::json({{"code", "unauthorized"}, {"message", "Access token is invalid"}}, 401);
    const Json body = bodyOf(request);
    // An id sent by the client is kept, which is how a confirmation finds its proposal; without
    // one the first conversation becomes "conv-1".
    std::string conversation = textOf(body, "conversation_id");
    if (conversation.empty())
        conversation = "conv-" + std::to_string(++state.nextConversation);
    const std::string message = "msg-" + std::to_string(++state.nextMessage);
    std::string created;
    // Only the project-creation workflow can fill `created`; for the others it stays empty and no
    // extra piece is sent.
    const QString answer = QString::fromStdString(workflow == "create_project"
            ? createProjectAnswer(server, state, conversation, textOf(body, "query"), created)
            : workflowAnswer(workflow, body));
    QStringList pieces;
    // Slicing the QString rather than its UTF-8 bytes keeps Chinese characters whole. An answer of
    // 14 characters gives pieces of 6, 6 and 2.
    for (qsizetype at = 0; at < answer.size(); at += 6)
        pieces << answer.mid(at, 6);
    // Added after the slicing, so the client gets the project's JSON complete in a single event.
    if (!created.empty())
        pieces << QString::fromStdString(created);
    QByteArray stream = "event: ping\n\n";
    for (const QString& piece : std::as_const(pieces))
        stream += "data: "
            + QByteArray::fromStdString(Json{{"event", "message"}, {"conversation_id", conversation},
                {"message_id", message},
                {"answer",
                    piece.toStdString()}}.dump())
            + "\n\n";
    stream += "data: "
        + QByteArray::fromStdString(
            Json{{"event", "message_end"}, {"conversation_id", conversation}, {"message_id", message}}.dump())
        + "\n\n";
    QList<int> cuts;
    // The cuts ignore where events and characters end, so a client has to buffer until the blank
    // line that closes an event. A stream of 100 bytes is cut at 40 and 80, one of 80 bytes only
    // at 40.
    for (int at = 40; at < stream.size(); at += 40)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(30));
}

// The exact "task_history" test precedes the prefix test, which would match it too. Unknown
// workflows get an empty array, so the field is present in the reply either way.
Json suggestedQuestions(const std::string& workflow)
{
    if (workflow == "task_history")
        return Json::array({"这个任务的风险在哪里？", "下一步该做什么？", "帮我写一段催办提醒"});
    if (workflow.rfind("task", 0) == 0)
        return Json::array({"本周有哪些群任务到期？", "帮我把需求拆成任务"});
    if (workflow == "create_project")
        return Json::array({"园区能耗监测平台二期", "创建项目：新品发布会筹备"});
    return Json::array();
}

} // namespace

void installWorkflowChat(DevServer& server)
{
    // The handler's copy of the pointer keeps the state alive after this function returns. The
    // server is captured by reference and so has to outlive the handler.
    auto state = std::make_shared<DemoWorkflows>();
    server.route("POST", "/workflow/v1/chat-messages",
        signedIn([state, &server](const RecordedRequest& request) { return workflowChat(server, *state, request); }));
    // Unlike the chat route, this one is not wrapped in signedIn: the workflow key alone decides.
    server.route("GET", "/workflow/v1/parameters", [](const RecordedRequest& request) {
        const std::string workflow = workflowOf(request);
        if (workflow.empty())
            return Reply::json({{"code", "unauthorized"}, {"message", "Access token is invalid"}}, 401);
        return Reply::json(
            {{"opening_statement",
                 workflow == "create_project" ? "你好，我是项目创建助手。说说项目的名称和目标，我来帮你创建。"
                                              : "你好，我是项目助手。"},
                {"suggested_questions", suggestedQuestions(workflow)}});
    });
}

} // namespace devserver::demo
