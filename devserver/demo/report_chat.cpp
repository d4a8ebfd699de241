// The demo report chat: each chapter's conversation (a question answered twice, so its answer has
// a branch), answers pushed over the socket as "thread_report_chat_or_expert" from a model, one
// expert or three, streamed answers of an analysis, and the expert switch's greeting.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "devserver/reply.h"
#include "devserver/socket_hub.h"

#include <QMap>
#include <QTimer>
#include <memory>

namespace devserver::demo {

namespace {

constexpr auto kReportChatAnswer = "## 章节要点\n\n"
                                   "1. 现状：园区能耗数据分散在三套系统中。\n"
                                   "2. 建议：统一采集、按栋计量、按月复盘。\n\n"
                                   "```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\">"
                                   "<rect width=\"120\" height=\"40\" rx=\"6\" fill=\"#10B981\"/></svg>\n```\n\n"
                                   "```mermaid\ngraph LR\n  采集 --> 计量 --> 复盘\n```\n";

const char* const kReportChatExperts[] = {"能源专家", "政策专家", "财务专家"};

struct DemoReportChat {
    int nextId = 400001;
    QMap<std::string, std::vector<Json>> shown; // chapter id -> the shown branch
};

Json reportChatExpertInfo(int index)
{
    return Json{{"id", "e-" + std::to_string(index + 1)}, {"name", kReportChatExperts[index]},
        {"recommend", Json::array({"本章还缺哪些数据？", "如何压缩篇幅？"})}};
}

Json reportChatMessage(const char* role, const std::string& id, const std::string& text, const std::string& path,
    const std::string& pid, const std::string& levelIds)
{
    return Json{{"role", role}, {"id", id}, {"edit", false}, {"content", {{"content", text}, {"think", ""}}},
        {"level_ids", levelIds}, {"ex", ""}, {"path", path}, {"pid", pid}, {"answer_type", 0},
        {"expert_ids", Json::array()}, {"expert_info", Json::array()}};
}

// A chapter's history: a question answered twice, first by a model, then by three experts (with
// a drawing); the second answer is shown.
std::vector<Json> reportChatHistory(const std::string& chapter, int branch)
{
    const std::string root = "0_" + chapter + "0001";
    const std::string first = chapter + "0002";
    const std::string second = chapter + "0003";
    const std::string answer = branch == 1 ? first : second;
    Json reply = reportChatMessage(
        "assistant", answer, "本章介绍园区概况与能耗现状。", root + "_" + answer, chapter + "0001", "");
    if (branch != 1) {
        reply["answer_type"] = 2;
        Json columns = Json::array();
        for (int i = 0; i < 3; ++i)
            columns.push_back(Json{{"id", "e-" + std::to_string(i + 1)}, {"name", kReportChatExperts[i]}, {"status", 1},
                {"content", "**" + std::string(kReportChatExperts[i]) + "**：本章应先交代园区概况，再写能耗现状。"}});
        reply["content"]
            = Json{{"content",
                       "本章分三部分：概况、现状、问题。\n\n```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "width=\"160\" height=\"60\"><rect width=\"160\" height=\"60\" rx=\"8\" "
                       "fill=\"#3B82F6\"/></svg>\n```\n"},
                {"think", ""}, {"expert_msgs", columns}};
    }
    return {
        reportChatMessage("user", chapter + "0001", "请概括本章要写的内容。", root, "0", first + "_" + second), reply};
}

std::vector<Json>& shownBranch(DemoReportChat& chat, const std::string& chapter)
{
    auto it = chat.shown.find(chapter);
    if (it == chat.shown.end())
        it = chat.shown.insert(chapter, reportChatHistory(chapter, 2));
    return *it;
}

std::vector<std::string> reportChatPieces(const std::string& answer)
{
    std::vector<std::string> pieces;
    const QString text = QString::fromStdString(answer);
    for (qsizetype at = 0; at < text.size(); at += 16)
        pieces.push_back(text.mid(at, 16).toStdString());
    return pieces;
}

// The first half of `text`, cut between characters.
std::string half(const std::string& text)
{
    const QString whole = QString::fromStdString(text);
    return whole.left(whole.size() / 2).toStdString();
}

// The events of one answer: think, the question, growing pieces, father, end.
std::vector<Json> reportChatEvents(DemoReportChat& chat, const Json& body)
{
    const std::string question = std::to_string(chat.nextId++);
    const std::string answer = std::to_string(chat.nextId++);
    const std::string path = textOf(body, "path", "0") + "_" + question;
    const bool several = body.value("multi_experts", false) == true;
    const std::string expert = textOf(body, "expert_id");
    const bool oneExpert = !several && !expert.empty() && expert != "-2";
    const int answerType = several ? 2 : oneExpert ? 1 : 0;
    Json experts = Json::array();
    if (oneExpert)
        experts.push_back(reportChatExpertInfo(0));
    std::string inp = textOf(body, "inp");
    std::vector<Json> events{{{"event", "think"}, {"data", {{"think", "先读本章的资料。"}}}},
        {{"event", "message"}, {"role", "user"}, {"id", std::stoll(question)}, {"ex", textOf(body, "ex")},
            {"path", path}, {"level_ids", answer}, {"expert_ids", Json::array()}, {"expert_info", Json::array()},
            {"data", {{"content", inp}}}}};
    std::string sofar;
    for (const std::string& piece : reportChatPieces(kReportChatAnswer)) {
        sofar += piece;
        Json data{{"content", sofar}};
        if (several) {
            Json columns = Json::array();
            for (int i = 0; i < 3; ++i)
                columns.push_back(Json{{"id", "e-" + std::to_string(i + 1)}, {"name", kReportChatExperts[i]},
                    {"status", sofar.size() == std::string(kReportChatAnswer).size() ? 1 : 0},
                    {"content", "【" + std::string(kReportChatExperts[i]) + "】" + half(sofar)}});
            data["expert_msgs"] = columns;
        }
        events.push_back(Json{{"event", "message"}, {"role", "assistant"}, {"id", std::stoll(answer)},
            {"path", path + "_" + answer}, {"level_ids", ""}, {"answer_type", answerType},
            {"expert_ids", Json::array()}, {"expert_info", experts}, {"data", data}});
    }
    Json final = events.back().value("data", Json::object());
    events.push_back({{"event", "father"}, {"log_index", numberOf(body, "log_index", -1)}, {"level_ids", answer}});
    events.push_back({{"event", "end"}, {"data", final}});
    // The chapter keeps the exchange.
    std::vector<Json>& shown = shownBranch(chat, textOf(body, "report_task_id"));
    shown.push_back(reportChatMessage("user", question, inp, path, textOf(body, "pid"), answer));
    Json kept = reportChatMessage("assistant", answer, kReportChatAnswer, path + "_" + answer, question, "");
    kept["answer_type"] = answerType;
    kept["expert_info"] = experts;
    kept["content"] = final;
    shown.push_back(kept);
    return events;
}

void pushReportChatAnswer(DevServer& server, DemoReportChat& chat, const Json& body)
{
    const Json conversation{{"project_id", textOf(body, "project_id")}, {"report_id", textOf(body, "report_id")},
        {"report_task_id", textOf(body, "report_task_id")}};
    int delay = 20;
    for (Json event : reportChatEvents(chat, body)) {
        event.update(conversation);
        QTimer::singleShot(delay, &server, [&server, event] {
            server.socket().send(QStringLiteral("thread_report_chat_or_expert"), Json{{"data", event}});
        });
        delay += 20;
    }
}

Reply streamedReportChat(DemoReportChat& chat, const RecordedRequest& request)
{
    const std::vector<Json> events = reportChatEvents(chat, bodyOf(request)); // the chapter keeps it
    QByteArray stream = streamEvent(Json{{"event", "think"}, {"data", "先读本章的资料。"}});
    stream += streamEvent(events[1]); // the question
    // A streamed piece carries only its new text.
    for (const std::string& piece : reportChatPieces(kReportChatAnswer))
        stream += streamEvent(Json{{"event", "message"}, {"role", "assistant"}, {"data", {{"content", piece}}}});
    stream += streamEvent(events.back());
    return Reply::stream({stream}, std::chrono::milliseconds(5));
}

} // namespace

void installReportChat(DevServer& server)
{
    auto chat = std::make_shared<DemoReportChat>();
    server.route("POST", "/im-p/api/v1/project/report/report_chat_or_expert",
        signedIn([chat, &server](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            if (textOf(body, "inp").empty())
                return Reply::failure(1, "问题不能为空");
            if (textOf(body, "report_task_id").empty())
                return Reply::failure(1, "章节不存在");
            pushReportChatAnswer(server, *chat, body);
            return Reply::envelope(std::nullopt);
        }));
    server.route("POST", "/im-p/api/v1/project/report_chat/cel",
        signedIn([chat](const RecordedRequest& request) { return streamedReportChat(*chat, request); }));
    server.route("GET", "/im-p/api/v1/project/report_chat/list", signedIn([chat](const RecordedRequest& request) {
        return Reply::envelope(Json(shownBranch(*chat, queryText(request, "report_task_id"))));
    }));
    server.route("POST", "/im-p/api/v1/project/report_chat/switch", signedIn([chat](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string chapter = textOf(body, "report_task_id");
        const std::string path = textOf(body, "path");
        const bool first = path.size() > 4 && path.compare(path.size() - 4, 4, "0002") == 0;
        chat->shown[chapter] = reportChatHistory(chapter, first ? 1 : 2);
        return Reply::envelope(Json(chat->shown[chapter]));
    }));
    server.route("POST", "/im-p/api/v1/project/report_chat/reset", signedIn([chat](const RecordedRequest& request) {
        chat->shown[textOf(bodyOf(request), "report_task_id")] = {};
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/report/expert_switch", signedIn([chat](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string id = std::to_string(chat->nextId++);
        const bool none = textOf(body, "expert_id") == "-2";
        Json message = reportChatMessage("assistant", id,
            none ? "已切换为无专家模式。" : "你好，我是能源专家，可以帮你完善本章。", textOf(body, "path") + "_" + id,
            textOf(body, "pid"), "");
        message["answer_type"] = none ? 0 : 1;
        message["expert_info"] = none ? Json::array() : Json::array({reportChatExpertInfo(0)});
        shownBranch(*chat, textOf(body, "report_task_id")).push_back(message);
        return Reply::envelope(message);
    }));
}

} // namespace devserver::demo
