// The demo's external-information panel: per project a conversation tree kept while the server
// runs, from a root message with a six-digit id through a question whose answer has two siblings
// (the later one shown). Each send streams the question's echo, the reasoning, the answer's pieces
// (one a code piece with an SVG block), "father" and "end"; a regeneration adds a sibling answer; a
// switch by path shows that branch; deletion keeps the root alone.
#include "devserver/demo/chat_tree.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QMap>
#include <memory>

namespace devserver::demo {

namespace {

constexpr auto kEicDemoThink = "先检索项目资料，再整理外部公开信息。";
constexpr auto kEicDemoIntro = "已整理园区周边的**新能源补贴政策**：\n\n"
                               "| 政策 | 补贴 |\n|---|---|\n| 市级光伏补贴 | 每瓦 0.3 元 |\n"
                               "| 区级储能奖励 | 按容量核定 |\n\n"
                               "申报流程示意：\n\n";
constexpr auto kEicDemoCode = "```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"60\">"
                              "<rect width=\"100\" height=\"60\" rx=\"8\" fill=\"#257CFF\"/>"
                              "<rect x=\"140\" width=\"100\" height=\"60\" rx=\"8\" fill=\"#00B42A\"/></svg>\n```";
constexpr auto kEicDemoOutro = "\n\n建议先确认 `申报截止日期`。";

struct EicChatDemo {
    QMap<QString, ChatTree> trees; // project id -> conversation
    int nextId = 400001;
};

std::string eicDemoAnswer()
{
    return std::string(kEicDemoIntro) + kEicDemoCode + kEicDemoOutro;
}

// A new project's conversation: the root, a question and two answers of it (the later shown).
ChatTree& eicTree(EicChatDemo& demo, const QString& project)
{
    ChatTree& tree = demo.trees[project];
    if (tree.hasRoot())
        return tree;
    tree.plantRoot(demo.nextId, "你好，我来帮你收集项目的外部信息。");
    const Json question{{"inp", "收集园区周边的新能源补贴政策"}, {"pid", ""}, {"ex", ""}};
    const ChatTreeTurn first = tree.addTurn(demo.nextId, question, "已收集到 **3 条**相关政策，最新一条于本月发布。");
    Json again{{"pid", first.question}, {"retry_id", first.answer}};
    tree.addTurn(demo.nextId, again, eicDemoAnswer());
    return tree;
}

Json eicPiece(const std::string& id, const std::string& path, Json data)
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", id}, {"path", path}, {"level_ids", ""},
        {"data", std::move(data)}};
}

Reply eicStream(EicChatDemo& demo, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    ChatTree& tree = eicTree(demo, QString::fromStdString(textOf(body, "project_id")));
    const std::string answer = eicDemoAnswer();
    const ChatTreeTurn turn = tree.addTurn(demo.nextId, body, answer);
    const std::string path = tree.path(turn.answer);

    QByteArray stream;
    if (!turn.regenerated)
        stream += tree.questionEvent(turn.question);
    stream += streamEvent({{"event", "think"}, {"data", kEicDemoThink}});
    const QString intro = QString::fromUtf8(kEicDemoIntro);
    for (qsizetype at = 0; at < intro.size(); at += 12)
        stream += streamEvent(eicPiece(turn.answer, path, {{"content", intro.mid(at, 12).toStdString()}}));
    stream += streamEvent(eicPiece(turn.answer, path, {{"content", kEicDemoCode}, {"type", "code"}}));
    stream += streamEvent(eicPiece(turn.answer, path, {{"content", kEicDemoOutro}}));
    stream += streamEvent({{"event", "father"}, {"level_ids", tree.children(turn.question)}});
    stream += streamEvent({{"event", "end"}, {"data", {{"content", answer}, {"think", kEicDemoThink}}}});
    QList<int> cuts;
    for (int at = 48; at < stream.size(); at += 48)
        cuts << at;
    return Reply::stream(cutAt(stream, cuts), std::chrono::milliseconds(30));
}

} // namespace

void installEicChat(DevServer& server)
{
    auto demo = std::make_shared<EicChatDemo>();
    server.route("GET", "/im-p/api/v1/project/kg/chat/log", signedIn([demo](const RecordedRequest& request) {
        return Reply::envelope(eicTree(*demo, QString::fromStdString(queryText(request, "project_id"))).log());
    }));
    server.route("POST", "/im-p/api/v1/project/kg/chat/stream",
        signedIn([demo](const RecordedRequest& request) { return eicStream(*demo, request); }));
    server.route("POST", "/im-p/api/v1/project/kg/chat/switch", signedIn([demo](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        ChatTree& tree = eicTree(*demo, QString::fromStdString(textOf(body, "project_id")));
        if (!tree.switchTo(textOf(body, "path")))
            return Reply::failure(1, "分支不存在");
        return Reply::envelope(tree.log());
    }));
    server.route("POST", "/im-p/api/v1/project/kg/chat/delete", signedIn([demo](const RecordedRequest& request) {
        eicTree(*demo, QString::fromStdString(textOf(bodyOf(request), "project_id"))).keepRoot();
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
