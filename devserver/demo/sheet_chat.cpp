// The demo's spreadsheet assistant: each project's conversations with their messages, a streamed
// answer per question (thinking, the answer in pieces, then the final answer naming its file) and
// the spreadsheet of an answer as a small .xlsx. Kept in memory while the server runs.
#include "devserver/demo/demo.h"
#include "devserver/demo/office_files.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

// One instance is shared by the handlers through a shared_ptr. A conversation and its messages are
// joined only by the conversation id, which is the key in the messages object.
struct SheetChats {
    Json conversations = Json::parse(
        R"([{"id": "x1", "name": "能耗月报", "project_id": "3106", "create_time": "2025-04-08 10:12:00"}])");
    // Messages by conversation id, oldest first.
    Json messages = Json::parse(R"({"x1": [
        {"id": "h1", "role": "user", "content": {"content": "汇总三月各楼栋用电量"}, "path": "0_h1", "pid": "0"},
        {"id": "h2", "role": "assistant", "path": "0_h1_h2", "pid": "h1",
         "content": {"content": "已按楼栋汇总：A 栋 12.4 万度，B 栋 9.8 万度。", "filepath": "/excel/h2.xlsx"}}]})");
    // Raised before use and shared by conversations and messages: a first created conversation is
    // x11, its first question s12 and the answer s13. Starting at 10 keeps new numbers clear of
    // the seeds.
    int nextId = 10;
};

// The question "--" asks for the template analysis instead of an answer. The pieces must read as
// one text when joined, because sheetAnswer adds them up for the final answer.
std::vector<std::string> sheetAnswerPieces(const std::string& question)
{
    if (question == "--")
        return {"模板分析：", "表格包含「楼栋」「月份」「用电量（万度）」三列，", "已按模板生成。"};
    return {"好的，", "已根据「" + question.substr(0, std::min<size_t>(question.size(), 60)) + "」", "整理出表格，",
        "共 3 行 3 列。"};
}

// Builds the whole exchange at once: it prepares every stream event, stores question and answer in
// the history, and only then returns the stream. The history therefore holds the full answer as
// soon as this returns.
Reply sheetAnswer(SheetChats& chats, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const std::string excelId = textOf(body, "excel_id");
    const std::string question = textOf(body, "content");
    const std::string questionId = "s" + std::to_string(++chats.nextId);
    const std::string answerId = "s" + std::to_string(++chats.nextId);
    // The path lists the ids from the root down. A question s12 sent with path "0_h1_h2" gets
    // "0_h1_h2_s12" and its answer s13 gets "0_h1_h2_s12_s13"; without a path it starts at "0".
    const std::string path = textOf(body, "path", "0") + "_" + questionId;
    QList<QByteArray> chunks;
    chunks << streamEvent({{"event", "think"}, {"data", "正在分析表格结构。"}});
    std::string sofar;
    // Each message event carries only its own piece, while the text joined so far goes into the
    // end event.
    for (const std::string& piece : sheetAnswerPieces(question)) {
        sofar += piece;
        chunks << streamEvent({{"event", "message"}, {"role", "assistant"}, {"id", answerId},
            {"path", path + "_" + answerId}, {"level_ids", ""}, {"data", {{"content", piece}}}});
    }
    // The same object goes into the end event and the history, so a reloaded conversation shows
    // the text and file that were streamed.
    const Json answer{{"content", sofar}, {"filepath", "/excel/" + answerId + ".xlsx"}};
    chunks << streamEvent({{"event", "end"}, {"data", answer}});
    // The lookup adds a null entry for a conversation without messages, and the check below turns
    // it into an array before the two rows are appended.
    Json& list = chats.messages[excelId];
    if (!list.is_array())
        list = Json::array();
    list.push_back({{"id", questionId}, {"role", "user"}, {"content", {{"content", question}}}, {"path", path},
        {"pid", textOf(body, "pid")}});
    list.push_back({{"id", answerId}, {"role", "assistant"}, {"content", answer}, {"path", path + "_" + answerId},
        {"pid", questionId}});
    return Reply::stream(chunks, std::chrono::milliseconds(120));
}

} // namespace

void installSheetChat(DevServer& server)
{
    auto chats = std::make_shared<SheetChats>();
    server.route("GET", "/im-p/api/v1/project/excel/list", signedIn([chats](const RecordedRequest& request) {
        Json rows = Json::array();
        for (const Json& row : chats->conversations)
            if (row.value("project_id", "") == queryText(request, "project_id"))
                rows.push_back(row);
        return Reply::envelope(Json{{"list", rows}});
    }));
    server.route("GET", "/im-p/api/v1/project/excel/history", signedIn([chats](const RecordedRequest& request) {
        // A conversation that was just created has no entry in messages yet and gives an empty
        // list.
        const Json list = chats->messages.value(queryText(request, "excel_id"), Json::array());
        return Reply::envelope(Json{{"list", list}});
    }));
    server.route("POST", "/im-p/api/v1/project/excel/create", signedIn([chats](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // The default name stands in only when the name is missing; an empty text is kept as it
        // is.
        Json row{{"id", "x" + std::to_string(++chats->nextId)}, {"name", textOf(body, "name", "新会话")},
            {"project_id", textOf(body, "project_id")}, {"create_time", "2025-04-11 09:30:00"}};
        // The newest conversation is listed first.
        chats->conversations.insert(chats->conversations.begin(), row);
        return Reply::envelope(row);
    }));
    server.route("POST", "/im-p/api/v1/project/excel/update", signedIn([chats](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        for (Json& row : chats->conversations)
            if (row["id"] == textOf(body, "id")) {
                row["name"] = textOf(body, "name");
                return Reply::envelope(std::nullopt);
            }
        return Reply::failure(1, "会话不存在");
    }));
    server.route("POST", "/im-p/api/v1/project/excel/delete", signedIn([chats](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        // The size from before the removal tells whether a row matched, since remove_if and erase
        // do not fail on an unknown id.
        const auto before = chats->conversations.size();
        Json& rows = chats->conversations;
        rows.erase(
            std::remove_if(rows.begin(), rows.end(), [&](const Json& row) { return row["id"] == id; }), rows.end());
        return chats->conversations.size() < before ? Reply::envelope(std::nullopt) : Reply::failure(1, "会话不存在");
    }));
    server.route("POST", "/im-p/api/v1/project/excel/chat",
        signedIn([chats](const RecordedRequest& request) { return sheetAnswer(*chats, request); }));
    // The table is the same for every request; its three data rows and three columns match the
    // count the streamed answer gives.
    server.route("GET", "/im-p/api/v1/project/excel/export", signedIn([](const RecordedRequest&) {
        return Reply::raw(demoXlsx({{"楼栋", "月份", "用电量（万度）"}, {"A 栋", "2025-03", "12.4"},
                              {"B 栋", "2025-03", "9.8"}, {"C 栋", "2025-03", "7.1"}}),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }));
}

} // namespace devserver::demo
