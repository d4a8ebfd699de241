// The spreadsheet assistant's stream on the chat engine's applier: a user "message" fills the
// answer, every answer piece marks its file as still being made, and blocks stand alone.
#include "components/chat_engine/message_store.h"
#include "components/chat_engine/sheet_chat_item_model.h"
#include "components/chat_engine/stream_parser.h"
#include "utils/http/request_log.h"

#include <gtest/gtest.h>

namespace {

// One event as the stream carries it. dump() without an indent gives a single line and escapes
// line breaks inside strings, so the blank line added here is the only one and ends the block.
std::string sheetEvent(const Json& event)
{
    return "data: " + event.dump() + "\n\n";
}

// The answer's content after feeding `chunks` to a fresh sheet reply.
Json sheetAnswerAfter(const std::vector<std::string>& chunks)
{
    // The question takes index 0 and the placeholder index 1, hence the answerIndex below;
    // appending anything before them shifts it.
    MessageStore store(MessageStore::Storage::Sheet);
    store.append(MessageStore::question(QStringLiteral("做一张表")));
    store.append(MessageStore::placeholder());
    chat_stream::StreamState state;
    state.answerIndex = 1;
    state.userMessageFillsAnswer = true;
    // Each assistant piece sets this key of the content to an empty string: the single piece 好
    // gives content 好 and filepath "". A user message adds no such key.
    state.pieceEmptiesKey = "filepath";
    for (const std::string& chunk : chunks) {
        // The state is moved in and must be taken back before the next chunk, because it carries
        // an unfinished block across: an event cut inside the word "data" still counts once. It is
        // also back in place before the mutations run, since they are applied at its answerIndex.
        auto result = chat_stream::applyChunk(std::move(state), chunk);
        state = std::move(result.state);
        for (const auto& mutation : result.mutations)
            store.apply(mutation, state.answerIndex);
    }
    return store.at(1);
}

Json piece(const char* text)
{
    // The id is the number 77 here, but the stored answer is expected to hold it as text.
    return {{"event", "message"}, {"role", "assistant"}, {"id", 77}, {"path", "0_5_77"}, {"data", {{"content", text}}}};
}

TEST(SheetStream, PiecesJoinAndMarkTheFileAsBeingMade)
{
    // The thinking and the first text in one chunk: the placeholder goes, the thinking is kept.
    const Json answer = sheetAnswerAfter(
        {sheetEvent({{"event", "think"}, {"data", "想一想"}}) + sheetEvent(piece("表")), sheetEvent(piece("格"))});
    EXPECT_EQ(answer.at("content"), (Json{{"content", "表格"}, {"filepath", ""}, {"think", "想一想"}}));
    EXPECT_EQ(answer.at("id"), "77");
    EXPECT_EQ(answer.at("path"), "0_5_77");
    // Stored with the nine keys of the spreadsheet message, in their order.
    std::vector<std::string> keys;
    // items() walks the keys in stored order, so a reordered key fails the comparison just as a
    // missing one does.
    for (const auto& [key, value] : answer.items())
        keys.push_back(key);
    EXPECT_EQ(
        keys, (std::vector<std::string>{"id", "role", "content", "think", "ex", "path", "edit", "pid", "level_ids"}));
}

TEST(SheetStream, EventsAndBrokenBlocksTable)
{
    const Json end{{"event", "end"}, {"data", {{"content", "完成"}, {"filepath", "/excel/1.xlsx"}}}};
    // Each row gives the raw chunks and the whole content expected after the last one. Full
    // objects are compared, so a stray key, such as a filepath left beside an error, fails the
    // row.
    const struct {
        const char* name;
        std::vector<std::string> chunks;
        Json content;
    } cases[] = {
        {"a user message fills the answer with data.data",
            {sheetEvent({{"event", "message"}, {"role", "user"}, {"data", {{"data", {{"content", "模板"}}}}}})},
            {{"content", "模板"}}},
        {"a block that is no JSON object is skipped alone",
            {"data: [1,2]\n\ndata: {oops\n\n" + sheetEvent(piece("好"))}, {{"content", "好"}, {"filepath", ""}}},
        {"a user message without a map is skipped alone",
            {sheetEvent({{"event", "message"}, {"role", "user"}, {"data", {{"data", "x"}}}}) + sheetEvent(piece("好"))},
            {{"content", "好"}, {"filepath", ""}}},
        {"father before any text", {sheetEvent({{"event", "father"}})},
            {{"content", "未得到程序响应，请重新生成"}, {"type", "error"}}},
        {"father after text changes nothing", {sheetEvent(piece("好")) + sheetEvent({{"event", "father"}})},
            {{"content", "好"}, {"filepath", ""}}},
        {"an error ends the answer, in its piece and after it",
            {sheetEvent({{"event", "error"}, {"data", "超时"}}) + sheetEvent(end), sheetEvent(end)},
            {{"content", "错误信息：超时"}, {"type", "error"}}},
        {"a block split across chunks counts once",
            {"data: {\"event\":\"end\",\"da", "ta\":{\"content\":\"完成\"}}\n\n"}, {{"content", "完成"}}},
        {"a trailing block without a blank line is never applied", {sheetEvent(piece("好")) + "data: " + end.dump()},
            {{"content", "好"}, {"filepath", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetAnswerAfter(c.chunks).at("content"), c.content) << c.name;
}

TEST(SheetStream, HistoryRecordsReadWithEmptyPathAndPid)
{
    // An absent path reads as empty, whereas a default-made model has "0", so fromJson must not
    // leave that default standing.
    const SheetChatItemModel read = SheetChatItemModel::fromJson(Json{{"id", "h1"}, {"role", "user"}});
    EXPECT_EQ(read.path, "");
    EXPECT_EQ(read.pid, "");
    EXPECT_EQ(SheetChatItemModel{}.path, "0");
    EXPECT_EQ(SheetChatItemModel::greeting().content, (Json{{"content", "你好，请输入项目建设内容！"}}));
}

TEST(SheetStream, TheRequestLogKeepsNoQuestionOrAnswerText)
{
    const QByteArray body = R"({"content":"机密的预算问题","project_id":"3106","excel_id":"x1"})";
    const QString logged
        = request_log::request({QUrl(QStringLiteral("http://127.0.0.1/im-p/api/v1/project/excel/chat")), {}, body, {}});
    // The excel_id check below keeps this one from passing on an empty log.
    EXPECT_FALSE(logged.contains(QStringLiteral("机密"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("x1")));
    Response history;
    // The text sits deeper than in the request: content is an object inside a list record, so
    // hiding it has to reach the inner string.
    history.data
        = Json{{"code", 0}, {"data", {{"list", Json::array({{{"id", "h1"}, {"content", {{"content", "答案"}}}}})}}}};
    EXPECT_FALSE(
        request_log::responseText(history, QStringLiteral("/im-p/api/v1/project/excel/history")).contains("答案"));
}

} // namespace
