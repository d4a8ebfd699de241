// The reply applier: every body of the table gives the same messages fed whole, in one-byte chunks
// and cut in two at every byte; and the socket's "replace" mode on a table of events.
#include "components/chat_engine/message_store.h"
#include "components/chat_engine/stream_parser.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using chat_stream::PieceMode;
using chat_stream::StreamState;

// Frames one event as a stream block: the "data: " marker, the JSON, and the blank line that
// completes it. An event written without that blank line stays an unfinished tail, which the table
// uses to show that it changes nothing.
std::string block(const Json& event)
{
    return "data: " + event.dump() + "\n\n";
}

// The id is taken as Json so that a case can send either a number or a string: 77 and "8" both
// occur below, and the message is expected to hold a string in both cases.
Json answerEvent(const Json& id, const char* text, const char* levelIds = "")
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", id}, {"path", "100001_100002"},
        {"level_ids", levelIds}, {"data", {{"content", text}}}};
}

// The list a reply starts from: a question and the answer placeholder.
MessageStore startingList()
{
    // The question lands at index 0 and the placeholder at index 1. feedBody and the table test
    // rely on these two positions.
    MessageStore store;
    store.append(MessageStore::question(QStringLiteral("你好")));
    store.append(MessageStore::placeholder());
    return store;
}

// Feeds `chunks` in order and ends the body; the messages it leaves.
std::vector<Json> feedBody(const std::vector<std::string>& chunks)
{
    // Each run gets its own list and parser state, so runs over differently cut bodies can be
    // compared with each other.
    MessageStore store = startingList();
    StreamState state;
    // The state is moved into each parser call and comes back inside the result, so it has to be
    // put back here before the next chunk. Whatever a chunk left incomplete travels in it.
    auto take = [&](chat_stream::ChunkResult result) {
        // Index 1 is the answer placeholder of startingList.
        for (const auto& mutation : result.mutations)
            store.apply(mutation, 1);
        state = std::move(result.state);
    };
    for (const std::string& chunk : chunks)
        take(chat_stream::applyChunk(std::move(state), chunk));
    // Ending the body is a step of its own because some faults show only there: after the bytes e4
    // b8, two thirds of a character, another chunk could still bring the last byte.
    take(chat_stream::finishBody(std::move(state)));
    return store.all();
}

// The defaults describe an untouched list: a case with no answer piece keeps the id "0", and a
// case with no user record keeps the question 你好.
struct ParserCase {
    const char* name;
    std::string body;
    Json answerContent; // the answer's content after the body
    const char* answerId = "0";
    Json questionContent = Json{{"content", "你好"}};
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ParserCase. A failure then prints the case's name instead of the bytes of the struct.
void PrintTo(const ParserCase& c, std::ostream* out)
{
    *out << c.name;
}

// Its content "--" is not what the question ends up showing: the case that uses it expects 模板分析.
// It must be defined above the table, because objects of one source file are initialised in order
// of definition and the table reads it.
const Json kFirstQuestion = Json{{"event", "message"}, {"role", "user"}, {"id", 100003}, {"ex", "[]"},
    {"path", "100001_100003"}, {"level_ids", "100004"}, {"data", {{"content", "--"}}}};

// In the first case 先想 and 一想 join to 先想一想 while Hel and lo join to Hello, and the answer holds
// both. In AnErrorEndsTheReply the piece, the think and even the "end" after the error are
// dropped, so the error text and the id 5 remain.
const std::vector<ParserCase> kParserCases{
    {"PiecesJoinAndTheThinkIsRestored",
        block({{"event", "think"}, {"data", "先想"}}) + block({{"event", "think"}, {"data", "一想"}})
            + block(answerEvent(77, "Hel")) + block(answerEvent(77, "lo")),
        Json{{"content", "Hello"}, {"think", "先想一想"}}, "77"},
    {"SplitCharactersKeepTheirBytes", block(answerEvent("8", "中文回答：")) + block(answerEvent("8", "完成")),
        Json{{"content", "中文回答：完成"}}, "8"},
    {"TheLastDataMarkerWins",
        "data: {\"event\":\"think\",\"data\":\"旧\"} data: " + answerEvent("9", "新").dump() + "\n\n",
        Json{{"content", "新"}}, "9"},
    {"FatherWhileThinkingFails", block({{"event", "father"}, {"level_ids", "1_2"}}),
        Json{{"content", "未得到程序响应，请重新生成"}, {"type", "error"}}},
    {"FatherAfterAPieceChangesNothing", block(answerEvent("5", "答")) + block({{"event", "father"}, {"log_index", 1}}),
        Json{{"content", "答"}}, "5"},
    {"AnErrorEndsTheReply",
        block(answerEvent("5", "前")) + block({{"event", "error"}, {"data", "x"}}) + block(answerEvent("5", "后"))
            + block({{"event", "think"}, {"data", "t"}}) + block({{"event", "end"}, {"data", {{"content", "全"}}}}),
        Json{{"content", "错误信息：x"}, {"type", "error"}}, "5"},
    {"ABlockThatIsNoObjectIsSkippedAlone", "data: [1,2]\n\ndata: not json\n\n" + block(answerEvent("6", "好")),
        Json{{"content", "好"}}, "6"},
    {"EndReplacesTheAnswer",
        block(answerEvent("7", "半")) + block({{"event", "end"}, {"data", {{"content", "全文"}, {"type", "text"}}}}),
        Json{{"content", "全文"}, {"type", "text"}}, "7"},
    {"TheQuestionTakesTheServersRecord", block(kFirstQuestion) + block(answerEvent(100004, "答")),
        Json{{"content", "答"}}, "100004", Json{{"content", "模板分析"}}},
    {"UnknownEventsAndAnUnfinishedTailChangeNothing",
        block({{"event", "ping"}, {"data", 1}}) + "data: " + answerEvent("3", "不完整").dump(),
        Json{{"content", "思考中"}}},
    {"CodePiecesReplaceTheContent",
        block({{"event", "message"}, {"role", "assistant"}, {"id", 12},
            {"data", {{"content", "graph TD"}, {"type", "code"}}}}),
        Json{{"content", "graph TD"}, {"type", "code"}}, "12"},
    {"MalformedUtf8IsAStreamError", block(answerEvent("4", "前")) + "\xff\xfe" + block(answerEvent("4", "后")),
        Json{{"content", "流错误：回答内容不是有效的 UTF-8 文本"}, {"type", "error"}}, "4"},
    {"ACharacterLeftUnfinishedIsAStreamError", block(answerEvent("4", "前")) + "\xe4\xb8",
        Json{{"content", "流错误：回答内容不是有效的 UTF-8 文本"}, {"type", "error"}}, "4"},
};

class StreamParserTable : public ::testing::TestWithParam<ParserCase> { };

// Only the run on the whole body is checked against the table; the cut runs are then compared with
// that run, message by message.
TEST_P(StreamParserTable, GivesTheSameMessagesHoweverTheBodyIsCut)
{
    const ParserCase& c = GetParam();
    const std::vector<Json> whole = feedBody({c.body});
    // Fatal, because the checks below index both messages.
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[1]["content"].dump(), c.answerContent.dump());
    // JSON equality with a C string holds only for a JSON string, so a numeric id such as 77 must
    // have been stored as "77".
    EXPECT_EQ(whole[1]["id"], c.answerId);
    EXPECT_EQ(whole[0]["content"].dump(), c.questionContent.dump());

    std::vector<std::string> bytes;
    for (char byte : c.body)
        bytes.emplace_back(1, byte);
    EXPECT_EQ(feedBody(bytes), whole) << "one-byte chunks";
    // Cuts run from 1 to size - 1, so neither half is empty, and many fall inside a character or a
    // marker. Each cut parses the whole body again, so the cost grows with the square of its
    // length; the ASSERT stops at the first bad cut.
    for (size_t cut = 1; cut < c.body.size(); ++cut)
        ASSERT_EQ(feedBody({c.body.substr(0, cut), c.body.substr(cut)}), whole) << "cut at " << cut;
}

// The case name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Bodies, StreamParserTable, ::testing::ValuesIn(kParserCases),
    [](const auto& info) { return std::string(info.param.name); });

// The end of the body: only a body that closed before its "end" (or "error") cut the answer.
TEST(StreamParser, ABodyClosedBeforeItsEndCutsTheAnswer)
{
    // "father" settles the reply only while no piece has arrived: alone it leaves nothing to cut,
    // but after 一半 the same event still counts as a body closed too early.
    const struct {
        const char* name;
        std::string body;
        const char* cut;
    } cases[] = {
        {"pieces only", block(answerEvent("5", "一半")), "流错误：连接在回答结束前关闭"},
        {"nothing", "", "流错误：连接在回答结束前关闭"},
        {"end", block(answerEvent("5", "全")) + block({{"event", "end"}, {"data", {{"content", "全"}}}}), ""},
        {"end then father", block({{"event", "end"}, {"data", {{"content", "全"}}}}) + block({{"event", "father"}}),
            ""},
        {"error", block({{"event", "error"}, {"data", "x"}}), ""},
        {"father before any piece (no answer will come)", block({{"event", "father"}, {"level_ids", ""}}), ""},
        {"father after a piece", block(answerEvent("5", "一半")) + block({{"event", "father"}}),
            "流错误：连接在回答结束前关闭"},
        {"malformed UTF-8 (a stream error already)", block(answerEvent("5", "前")) + "\xff", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat_stream::ChunkResult read = chat_stream::applyChunk(StreamState{}, c.body);
        // The cut is read from the effects of finishBody; the mutations are not applied, as no
        // list is needed here.
        EXPECT_EQ(chat_stream::finishBody(std::move(read.state)).effects.bodyCut, c.cut);
    }
}

TEST(StreamParser, ABlockOverThreeChunksIsAppliedOnceAndRebuildsTheAnswerOnly)
{
    const std::string body = block(answerEvent("77", "Hello"));
    StreamState state;
    // No list stands behind this index. The parser only hands it back in the rebuild list, so an
    // arbitrary 5 shows that the number comes from the state.
    state.answerIndex = 5;
    int pieces = 0;
    std::vector<int> rebuilt;
    // The blank line arrives with the third chunk, so the first two must yield neither a mutation
    // nor a rebuild.
    for (const std::string& chunk : {body.substr(0, 10), body.substr(10, 30), body.substr(40)}) {
        auto result = chat_stream::applyChunk(std::move(state), chunk);
        pieces += int(result.mutations.size());
        rebuilt.insert(rebuilt.end(), result.rebuild.begin(), result.rebuild.end());
        state = std::move(result.state);
    }
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(rebuilt, std::vector<int>{5});
    EXPECT_FALSE(state.waiting);
}

TEST(StreamParser, CodePiecesOpenThePreviewAndUnknownEventsAreReported)
{
    const Json code{{"content", "<svg/>"}, {"type", "code"}};
    auto result = chat_stream::applyChunk(StreamState{},
        block({{"event", "message"}, {"role", "assistant"}, {"data", code}}) + block({{"event", "ping"}}));
    ASSERT_EQ(result.effects.openCode.size(), 1u);
    EXPECT_EQ(result.effects.openCode[0], code);
    EXPECT_EQ(result.effects.unknownEvents, std::vector<std::string>{"ping"});
}

// Socket events: a piece replaces the whole answer; "father" updates the parent by log_index.
struct SocketCase {
    const char* name;
    std::vector<Json> events;
    // A function rather than an expected value, since the cases look at different rows: the
    // answer, its parent, or the whole list.
    std::function<void(const std::vector<Json>&)> check;
};

void PrintTo(const SocketCase& c, std::ostream* out)
{
    *out << c.name;
}

// Questions fill indexes 0 to 3 and the placeholder is index 4, the answer index that the test and
// the checks use.
std::vector<Json> socketList()
{
    std::vector<Json> list;
    for (int i = 0; i < 4; ++i)
        list.push_back(MessageStore::question(QString::number(i)));
    list.push_back(MessageStore::placeholder());
    return list;
}

// Each piece carries the answer so far, not an addition to it: the table sends 第一 and then 第一第二.
Json socketPiece(const char* text, qint64 answerType = 1)
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", 300}, {"answer_type", answerType},
        {"path", "p_300"}, {"level_ids", ""}, {"data", {{"content", text}, {"think", "思"}}}};
}

// "father" updates the row before its log_index: 4 reaches row 3. The ignored values name no such
// row in a list of five: 40 gives 39, -1 gives -2 and 0 gives -1.
const std::vector<SocketCase> kSocketCases{
    {"PiecesReplaceTheAnswer", {socketPiece("第一"), socketPiece("第一第二")},
        [](const auto& list) {
            EXPECT_EQ(list[4]["content"].dump(), R"({"content":"第一第二","think":"思"})");
            EXPECT_EQ(list[4]["id"], "300");
            EXPECT_EQ(list[4]["answer_type"], 1);
        }},
    {"ThinkAccumulates",
        {Json{{"event", "think"}, {"data", {{"think", "一"}}}}, Json{{"event", "think"}, {"data", {{"think", "二"}}}}},
        [](const auto& list) { EXPECT_EQ(list[4]["content"]["think"], "一二"); }},
    {"FatherUpdatesTheParentByLogIndex", {Json{{"event", "father"}, {"log_index", 4}, {"level_ids", "200_300"}}},
        [](const auto& list) {
            EXPECT_EQ(list[3]["level_ids"], "200_300");
            // No piece had come, so the same "father" also turns the waiting answer into the
            // failure text.
            EXPECT_EQ(list[4]["content"]["content"], "未得到程序响应，请重新生成");
        }},
    {"FatherOutsideTheListIsIgnored",
        {Json{{"event", "father"}, {"log_index", 40}, {"level_ids", "x"}},
            Json{{"event", "father"}, {"log_index", -1}, {"level_ids", "y"}},
            Json{{"event", "father"}, {"log_index", 0}, {"level_ids", "z"}}},
        [](const auto& list) {
            for (const Json& message : list)
                EXPECT_EQ(message["level_ids"], "");
        }},
    {"ErrorText", {Json{{"event", "error"}, {"data", "x"}}},
        [](const auto& list) { EXPECT_EQ(list[4]["content"].dump(), R"({"content":"错误信息：x","type":"error"})"); }},
};

class SocketReplyTable : public ::testing::TestWithParam<SocketCase> { };

TEST_P(SocketReplyTable, AppliesEachEvent)
{
    MessageStore store;
    store.replace(socketList());
    StreamState state;
    state.pieceMode = PieceMode::Replace;
    // Must match the index passed to apply below, as both name the placeholder.
    state.answerIndex = 4;
    state.fatherUpdatesParent = true;
    for (const Json& event : GetParam().events) {
        // Events go in already parsed, without the "data: " framing that applyChunk reads.
        auto result = chat_stream::applyEvent(std::move(state), event);
        for (const auto& mutation : result.mutations)
            store.apply(mutation, 4);
        state = std::move(result.state);
    }
    GetParam().check(store.all());
}

INSTANTIATE_TEST_SUITE_P(Events, SocketReplyTable, ::testing::ValuesIn(kSocketCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketReply, AnEmptyFirstPieceKeepsWaitingAndTheErrorEndsTheReplyWithoutARefresh)
{
    StreamState state;
    state.pieceMode = PieceMode::Replace;
    // This piece has a think text but empty content, so a think alone does not end the wait.
    auto empty = chat_stream::applyEvent(std::move(state), socketPiece(""));
    EXPECT_TRUE(empty.state.waiting);
    auto piece = chat_stream::applyEvent(std::move(empty.state), socketPiece("有"));
    EXPECT_FALSE(piece.state.waiting);
    auto error = chat_stream::applyEvent(std::move(piece.state), Json{{"event", "error"}, {"data", "x"}});
    EXPECT_TRUE(error.effects.replyEnded);
    EXPECT_EQ(error.effects.refreshes, 0);
}

} // namespace

// A streamed "father" of a regeneration names the parent through the send's own index (the panels'
// bodies carry no log_index); the "error" event is reported with the text the answer shows.
TEST(StreamReply, FatherTakesTheSendsIndexAndErrorsAreReported)
{
    StreamState state;
    state.fatherUpdatesParent = true;
    // The parent is the row before the send's index, so 3 leads to index 2 below.
    state.sendIndex = 3;
    auto father = chat_stream::applyEvent(std::move(state), Json{{"event", "father"}, {"level_ids", "7_8"}});
    ASSERT_EQ(father.mutations.size(), 2u);
    // get_if gives null when the mutation is of another kind, hence the fatal check before the
    // fields are read.
    const auto* parent = std::get_if<chat_stream::SetLevelIds>(&father.mutations[1]);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->index, 2);
    EXPECT_EQ(parent->levelIds, "7_8");

    // The state left by the "father" is fed on, so the error is still reported after the answer
    // has failed; its text is the prefix 错误信息： followed by the event's data.
    auto error = chat_stream::applyChunk(std::move(father.state), "data: {\"event\":\"error\",\"data\":\"坏\"}\n\n");
    EXPECT_EQ(error.effects.errorEvents, std::vector<std::string>{"错误信息：坏"});
}
