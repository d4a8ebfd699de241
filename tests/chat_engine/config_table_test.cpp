// Each difference between the chat panels, flipped on the same workspace fixture: the row shows
// what the workspace does and what the flipped setting does instead.
#include "chat_engine_fixture.h"

#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <QSignalSpy>
#include <functional>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

// A row pairs one change of the chat settings with a probe that drives an engine and boils the
// outcome down to a string. The test runs the probe on the fixture's engine, then on a second
// engine whose settings went through `flip`, and compares the two strings with the row's last two
// fields. Both runs share one server, so a probe sets up the replies it needs each time. Most
// probes go through streamOnce or socketOnce, which send a question and feed the answer in.
struct ConfigCase {
    const char* name;
    std::function<void(ChatEngineConfig&)> flip;
    // Drives the engine and returns what differs.
    std::function<QString(ChatEngineTest&, ChatEngine&)> probe;
    const char* workspace; // what the workspace's settings give
    const char* flipped; // what the flipped setting gives
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the struct's raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* out)
{
    *out << c.name;
}

// Sends "问" with an analysis (streamed) over `body` and waits for the reply's end.
void streamOnce(ChatEngineTest& t, ChatEngine& chat, const QByteArray& body)
{
    t.server.answer("POST", ChatEngineTest::kStreamPath, Reply::stream({body}));
    chat.input = QStringLiteral("问");
    // The analysis text is what makes the workspace stream; without it the question goes over the
    // socket path.
    await(chat.sendMsg(SendMode::Normal, SendArgs{QStringLiteral("分析"), -1}));
    // ASSERT_TRUE leaves only this void helper, so after a timeout the calling probe still runs on
    // and returns its string.
    ASSERT_TRUE(waitUntil([&] { return !chat.isAnswering(); }));
}

// Sends "问" over the socket transport and hands `events` over as the router would relay them.
void socketOnce(ChatEngineTest& t, ChatEngine& chat, const std::vector<Json>& events, const char* key = "project_p_id")
{
    // The wait below looks for any request on the socket path, so one left from an earlier send
    // would end it too soon.
    t.server.clearRequests();
    t.server.answer("POST", ChatEngineTest::kSocketPath, Reply::envelope(std::nullopt));
    chat.input = QStringLiteral("问");
    await(chat.sendMsg(SendMode::Normal));
    // The events may only follow once the question has reached the server, the order a real answer
    // would have.
    ASSERT_TRUE(waitUntil([&] { return !t.server.requestsTo(ChatEngineTest::kSocketPath).isEmpty(); }));
    // Taken by value because each event is stamped with the conversation's key before it is handed
    // over.
    for (Json event : events) {
        event[key] = "100001";
        chat.applySocketData(Json{{"data", event}});
    }
}

QString lastContent(const ChatEngine& chat)
{
    return jsonText(chat.messages().at(chat.messages().size() - 1)["content"]);
}

class ConfigTable : public ChatEngineTest, public ::testing::WithParamInterface<ConfigCase> { };

// The id is the same for each piece, so two of them count as parts of one answer. The conversation
// key is left out because socketOnce adds it.
Json tablePiece(const char* text)
{
    return Json{{"event", "message"}, {"role", "assistant"}, {"id", 5}, {"data", {{"content", text}}}};
}

// The fixture's conversation starts with two messages. A send that goes through adds the question
// at index 2 and the answer's placeholder, "思考中", at index 3, which is why the probes read those
// places.
const std::vector<ConfigCase> kConfigCases{
    {"Storage", [](ChatEngineConfig& c) { c.storage = MessageStore::Storage::Plain; },
        [](ChatEngineTest&, ChatEngine& e) {
            // The message goes in with two keys. Plain storage gives back just those 2, while the
            // workspace's storage gives back 13.
            e.setMessages({Json{{"id", "1"}, {"noRemake", true}}});
            return QString::number(e.messages().at(0).size());
        },
        "13", "2"},
    {"Transport", [](ChatEngineConfig& c) { c.transport = ChatEngineConfig::Transport::AlwaysStream; },
        [](ChatEngineTest& t, ChatEngine& e) {
            t.server.answer("POST", ChatEngineTest::kSocketPath, Reply::envelope(std::nullopt));
            t.server.answer("POST", ChatEngineTest::kStreamPath, Reply::stream({}));
            e.input = QStringLiteral("问");
            await(e.sendMsg(SendMode::Normal));
            // EXPECT_TRUE, since an ASSERT's bare return does not compile in a lambda that returns
            // a QString. The sum covers both paths, so the wait ends whichever transport was
            // taken.
            EXPECT_TRUE(waitUntil([&] {
                return t.server.requestsTo(ChatEngineTest::kSocketPath).size()
                    + t.server.requestsTo(ChatEngineTest::kStreamPath).size()
                    == 1;
            }));
            return t.server.requestsTo(ChatEngineTest::kStreamPath).isEmpty() ? QStringLiteral("socket")
                                                                              : QStringLiteral("stream");
        },
        "socket", "stream"},
    {"PanelGuard",
        [](ChatEngineConfig& c) {
            // A non-empty text refuses the send and an empty one lets it pass. The refused send
            // adds neither question nor placeholder, so the count stays 2 instead of growing to 4.
            c.panelGuard = [](const ChatEngine& e) {
                return e.source.expertId.isEmpty() ? QStringLiteral("请选择专家") : QString();
            };
        },
        [](ChatEngineTest& t, ChatEngine& e) {
            t.server.answer("POST", ChatEngineTest::kSocketPath, Reply::envelope(std::nullopt));
            e.input = QStringLiteral("问");
            await(e.sendMsg(SendMode::Normal));
            return QString::number(e.messages().size());
        },
        "4", "2"},
    {"ClearFilesBeforeCheck", [](ChatEngineConfig& c) { c.clearFilesBeforeCheck = true; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // The automatic filter refuses: the attachments stay unless they were taken before it.
            t.server.answer("POST", "/im-p/api/v1/project/p/auto_filter", Reply::failure(1, "筛选失败"));
            e.autoFilter = 1;
            e.inputFiles = Json::array({Json{{"status", "success"}}});
            e.input = QStringLiteral("问");
            await(e.sendMsg(SendMode::Normal));
            return QString::number(e.inputFiles.size());
        },
        "1", "0"},
    {"ResetUserScrolledFirst", [](ChatEngineConfig& c) { c.resetUserScrolledFirst = false; },
        [](ChatEngineTest&, ChatEngine& e) {
            // Set beforehand so that a reset can be seen: the early reset clears it even though
            // the send is then refused, otherwise it stays set.
            e.scroll().setUserScrolled(true);
            e.setAutoFiltering(true); // refused before the later reset
            e.input = QStringLiteral("问");
            await(e.sendMsg(SendMode::Normal));
            return e.userScrolled() ? QStringLiteral("scrolled") : QStringLiteral("following");
        },
        "following", "scrolled"},
    {"ErrorEventSetsType", [](ChatEngineConfig& c) { c.errorEventSetsType = false; },
        [](ChatEngineTest& t, ChatEngine& e) {
            streamOnce(t, e, devserver::streamEvent({{"event", "error"}, {"data", "x"}}));
            return lastContent(e);
        },
        R"({"content":"错误信息：x","type":"error"})", R"({"content":"错误信息：x"})"},
    {"StreamFatherUsesIndex", [](ChatEngineConfig& c) { c.streamFatherUsesIndex = true; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // The event carries both an index and ids. With the flipped setting, log_index 1 puts
            // "7_8" on message 0; the workspace leaves that message's level_ids alone.
            streamOnce(t, e, devserver::streamEvent({{"event", "father"}, {"log_index", 1}, {"level_ids", "7_8"}}));
            return e.messages().item(0).level_ids;
        },
        "100003_100009", "7_8"},
    {"BodyErrorSwitchesTab", [](ChatEngineConfig& c) { c.bodyErrorSwitchesTab = false; },
        [](ChatEngineTest& t, ChatEngine& e) {
            QSignalSpy ended(&e, &ChatEngine::replyEnded);
            // The byte 0xff never occurs in valid UTF-8, so the body cannot be read as an event.
            // The answering state ends in both runs; the replyEnded count is what differs.
            streamOnce(t, e, "\xff");
            return QString::number(ended.size());
        },
        "1", "0"},
    {"SocketPieceMode", [](ChatEngineConfig& c) { c.socketPieceMode = chat_stream::PieceMode::Append; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // Both pieces have id 5: the workspace lets the second replace the first, Append joins
            // them to "甲乙".
            socketOnce(t, e, {tablePiece("甲"), tablePiece("乙")});
            return e.messages().item(3).content["content"].get<QString>();
        },
        "乙", "甲乙"},
    {"RebuildId",
        [](ChatEngineConfig& c) {
            c.rebuildId = [](int index) { return QStringLiteral("card") + QString::number(index); };
        },
        [](ChatEngineTest& t, ChatEngine& e) {
            QSignalSpy changes(&e, &ChatEngine::changed);
            socketOnce(t, e, {tablePiece("甲")});
            // The last emission belongs to the piece just applied, and its first argument lists
            // the ids to rebuild. The answer is at index 3, hence "card3".
            return changes.last()[0].toStringList().join(QLatin1Char(','));
        },
        "chatCardItem3,TextPreviewView", "card3,TextPreviewView"},
    {"ReplyKey", [](ChatEngineConfig& c) { c.replyKey = "report_id"; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // Stamped with report_id only, so the workspace does not take the event as its own and
            // the placeholder stays.
            socketOnce(t, e, {tablePiece("甲")}, "report_id");
            return e.messages().item(3).content["content"].get<QString>();
        },
        "思考中", "甲"},
    {"SocketEventFilter",
        [](ChatEngineConfig& c) {
            // True lets the event through. socketOnce stamps project_p_id here, so the flipped
            // engine drops the piece.
            c.socketEventFilter = [](const ChatEngine&, const Json& event) { return event.contains("report_id"); };
        },
        [](ChatEngineTest& t, ChatEngine& e) {
            socketOnce(t, e, {tablePiece("甲")});
            return e.messages().item(3).content["content"].get<QString>();
        },
        "甲", "思考中"},
    {"SocketThinkReplaces", [](ChatEngineConfig& c) { c.socketThinkReplaces = true; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // The second text already contains the first: appending gives "a" + "ab" = "aab",
            // replacing gives "ab".
            socketOnce(t, e,
                {Json{{"event", "think"}, {"data", {{"think", "a"}}}},
                    Json{{"event", "think"}, {"data", {{"think", "ab"}}}}});
            return e.messages().item(3).content["think"].get<QString>();
        },
        "aab", "ab"},
    {"SocketListKeys", [](ChatEngineConfig& c) { c.socketListKeys = {"member_ids"}; },
        [](ChatEngineTest& t, ChatEngine& e) {
            socketOnce(t, e, {tablePiece("甲")});
            const Json& answer = e.messages().at(3);
            // Tells a missing key from an empty list, which is what the flipped setting adds
            // although the event has no such key.
            return answer.contains("member_ids") ? jsonText(answer["member_ids"]) : QStringLiteral("none");
        },
        "none", "[]"},
    {"SocketQuestionAnswerType", [](ChatEngineConfig& c) { c.socketQuestionAnswerType = false; },
        [](ChatEngineTest& t, ChatEngine& e) {
            socketOnce(t, e,
                {Json{{"event", "message"}, {"role", "user"}, {"id", 4}, {"answer_type", 1},
                    {"data", {{"content", "问"}}}}});
            return jsonText(e.messages().at(2).value("answer_type", Json()));
        },
        "1", "0"},
    {"FatherEndsUnanswered", [](ChatEngineConfig& c) { c.fatherEndsUnanswered = true; },
        [](ChatEngineTest& t, ChatEngine& e) {
            // The event comes with no answer piece before it, so the question is still unanswered
            // when the state is read.
            socketOnce(t, e, {Json{{"event", "father"}, {"log_index", -1}, {"level_ids", ""}}});
            return e.isAnswering() ? QStringLiteral("busy") : QStringLiteral("ended");
        },
        "busy", "ended"},
    {"NewMessageKeys",
        [](ChatEngineConfig& c) {
            c.storage = MessageStore::Storage::Plain;
            c.newMessageKeys = Json{{"member_ids", Json::array()}};
        },
        [](ChatEngineTest& t, ChatEngine& e) {
            // No events are passed, so message 2 is the question just as the client created it.
            socketOnce(t, e, {});
            return e.messages().at(2).contains("member_ids") ? QStringLiteral("keys") : QStringLiteral("none");
        },
        "none", "keys"},
    {"HistoryLoader",
        [](ChatEngineConfig& c) {
            c.loadHistory = [](const ChatEngine&) -> QCoro::Task<std::vector<Json>> {
                co_return std::vector<Json>{Json{{"id", "greeting"}}};
            };
        },
        [](ChatEngineTest& t, ChatEngine& e) {
            // The history is empty on purpose: an empty list afterwards means the server's reply
            // replaced the fixture's messages, while the loader's run leaves its greeting.
            t.server.answer("GET", "/im-p/api/v1/project/p/history", Reply::envelope(Json{{"data", Json::array()}}));
            await(e.getHistoryList());
            return e.messages().empty() ? QStringLiteral("server") : e.messages().item(0).id;
        },
        "server", "greeting"},
};

TEST_P(ConfigTable, ShowsBothBehaviours)
{
    const ConfigCase& c = GetParam();
    EXPECT_EQ(c.probe(*this, *engine), QString::fromUtf8(c.workspace)) << "workspace";
    // Probes that count requests, such as Transport's, must start the second run from zero.
    server.clearRequests();
    // A fresh copy of the workspace's settings for each row, so a flip never carries over into
    // another row.
    ChatEngineConfig config = workspaceChatConfig();
    c.flip(config);
    auto flipped = makeEngine(std::move(config));
    EXPECT_EQ(c.probe(*this, *flipped), QString::fromUtf8(c.flipped)) << "flipped";
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Differences, ConfigTable, ::testing::ValuesIn(kConfigCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
