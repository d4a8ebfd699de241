/*
 * Checks workflow_events::apply, which folds one streamed event into a WorkflowState and returns
 * the new state with an effect describing what happened. The state is moved in and taken back from
 * the result, so a run of events is a chain of calls over the same state. A table covers records,
 * conversation id and loading for both placements; the tests after it cover the effect, the lookup
 * by id and marked pieces.
 */
#include "components/workflow_chat/workflow_events.h"

#include <gtest/gtest.h>

namespace {

using answer_merge::Placement;

WorkflowRecord user(const char* text)
{
    return {QStringLiteral("user"), QStringLiteral("1"), QString::fromUtf8(text)};
}
// The id "0" stands for an answer that is still pending; a piece that fills it also gives it the
// reply's message id.
WorkflowRecord answer(const char* id, const char* text)
{
    return {QStringLiteral("system"), QString::fromUtf8(id), QString::fromUtf8(text)};
}
// A piece carries conversation "c1", which is why the cases built from it end with that id, even
// when the text is empty.
Json piece(const char* id, const char* text)
{
    return {{"event", "message"}, {"conversation_id", "c1"}, {"message_id", id}, {"answer", text}};
}

struct EventCase {
    // Becomes the gtest parameter name, so it must be unique and hold only ASCII letters, digits
    // and underscores.
    const char* name;
    Placement placement;
    QList<WorkflowRecord> before;
    std::vector<Json> events;
    QList<WorkflowRecord> after;
    QString conversationId;
    // The run starts with loading on, so false means that an event ended it.
    bool loadingAfter;
};

// In TwoIdsGiveTwoRecords "a" fills the pending record and renames it m1, "b" finds neither m2 nor
// a pending record and starts one, and "c" returns to m1, giving "ac". An error loses its "Run
// failed: " prefix, or gets a default text when it has no message. A numeric answer drops the
// whole event, so even its conversation id is not adopted. With an empty piece PendingFirst
// renames the pending record to m1, while IdFirst leaves it at "0".
std::vector<EventCase> eventCases()
{
    const QList<WorkflowRecord> asked{user("问"), answer("0", "")};
    return {
        {"PendingTakesTheMessageId", Placement::PendingFirst, asked, {piece("m1", "答"), piece("m1", "案")},
            {user("问"), answer("m1", "答案")}, "c1", true},
        {"TwoIdsGiveTwoRecords", Placement::PendingFirst, asked,
            {piece("m1", "a"), piece("m2", "b"), {{"event", "agent_message"}, {"message_id", "m1"}, {"answer", "c"}}},
            {user("问"), answer("m1", "ac"), answer("m2", "b")}, "c1", true},
        {"ErrorWithoutRunFailed", Placement::PendingFirst, asked,
            {{{"event", "error"}, {"message", "Run failed: no key"}}}, {user("问"), answer("0", "no key")}, "", false},
        {"ErrorWithoutMessage", Placement::PendingFirst, asked, {{{"event", "error"}}},
            {user("问"), answer("0", "处理错误")}, "", false},
        {"ErrorAfterAUserRecordOnlyEndsLoading", Placement::PendingFirst, {user("问")},
            {{{"event", "error"}, {"message", "x"}}}, {user("问")}, "", false},
        {"EmptyAnswerAdoptsConversationAndId", Placement::PendingFirst, asked, {piece("m1", "")},
            {user("问"), answer("m1", "")}, "c1", true},
        {"OtherEventsAreIgnored", Placement::PendingFirst, asked,
            {{{"event", "message_end"}, {"conversation_id", "c9"}}, {{"event", "ping"}}}, asked, "", true},
        {"AFieldOfAWrongTypeDropsTheEvent", Placement::PendingFirst, asked,
            {{{"event", "message"}, {"conversation_id", "c1"}, {"message_id", "m1"}, {"answer", 5}}}, asked, "", true},
        {"NoPendingStartsANewRecord", Placement::PendingFirst, {answer("g", "欢迎")}, {piece("m1", "答")},
            {answer("g", "欢迎"), answer("m1", "答")}, "c1", true},
        {"IdFirstEmptyAnswerOnlyAdoptsConversation", Placement::IdFirst, asked, {piece("m1", "")}, asked, "c1", true},
        {"IdFirstGrowsTheRecordWithTheId", Placement::IdFirst, {answer("m1", "旧"), user("问"), answer("0", "")},
            {piece("m1", "新")}, {answer("m1", "旧新"), user("问"), answer("0", "")}, "c1", true},
        {"IdFirstFillsThePendingAnswer", Placement::IdFirst, asked, {piece("m1", "答"), piece("m1", "案")},
            {user("问"), answer("m1", "答案")}, "c1", true},
    };
}

class WorkflowEvents : public ::testing::TestWithParam<EventCase> { };

TEST_P(WorkflowEvents, ApplyToRecordsConversationAndLoading)
{
    const EventCase& c = GetParam();
    WorkflowState state;
    for (const WorkflowRecord& record : c.before)
        state.append(record);
    state.isLoading = true;
    for (const Json& event : c.events)
        state = workflow_events::apply(std::move(state), event, c.placement).state;
    EXPECT_EQ(state.messages, c.after);
    EXPECT_EQ(state.conversationId, c.conversationId);
    EXPECT_EQ(state.isLoading, c.loadingAfter);
}

// The Table prefix keeps these apart from the plain TEST cases below, which use the same suite
// name with gtest's default fixture.
INSTANTIATE_TEST_SUITE_P(Table, WorkflowEvents, ::testing::ValuesIn(eventCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkflowEvents, ReportWhatToRedraw)
{
    WorkflowState state;
    state.append(user("问"));
    state.append(answer("0", ""));
    // The empty piece already renames the pending record to m1, so the next piece grows it under
    // that id.
    auto applied = workflow_events::apply(std::move(state), piece("m1", ""), Placement::PendingFirst);
    EXPECT_FALSE(applied.effect.changed); // an empty piece does not scroll or redraw
    applied = workflow_events::apply(std::move(applied.state), piece("m1", "答"), Placement::PendingFirst);
    EXPECT_TRUE(applied.effect.grewAnswer);
    EXPECT_EQ(applied.effect.index, 1);
    applied = workflow_events::apply(
        std::move(applied.state), Json{{"event", "message"}, {"answer", Json::array()}}, Placement::PendingFirst);
    EXPECT_TRUE(applied.effect.failure.startsWith(QStringLiteral("响应处理错误: ")));
}

// The first record with an id is found by its index however many records precede it, and a
// renamed pending answer is found under its new id only.
TEST(WorkflowEvents, KeepTheFirstRecordOfEachId)
{
    WorkflowState state;
    // Duplicate ids are ordinary, since user records share the id "1"; the index must keep
    // position 0 through the later appends.
    for (int i = 0; i < 1000; ++i)
        state.append(answer("1", "x"));
    state.append(answer("0", ""));
    EXPECT_EQ(state.firstWithId(QStringLiteral("1")), 0);
    EXPECT_EQ(state.firstWithId(QStringLiteral("0")), 1000);
    state.rename(1000, QStringLiteral("m1"));
    EXPECT_EQ(state.firstWithId(QStringLiteral("0")), -1);
    EXPECT_EQ(state.firstWithId(QStringLiteral("m1")), 1000);
}

// A marked piece is a signal: the reply's first one takes the last record (after the pending
// answer took its id), later ones take nothing; a piece that grows the same id afterwards starts a
// new record.
TEST(WorkflowEvents, TheFirstMarkedPieceOfAReplyTakesTheLastRecord)
{
    const QString mark = QStringLiteral("project_id");
    struct MarkCase {
        const char* name;
        std::vector<Json> events;
        QList<WorkflowRecord> after;
        int marks;
    };
    // A piece counts as marked when its text contains the mark, bare or inside JSON, and case
    // matters. In MarkAfterAGrownAnswer the text 建 goes away with its record. In
    // LaterMarksTakeNothing the question is last after the first mark and must survive the next
    // two.
    const MarkCase cases[] = {
        {"MarkOnThePendingAnswer", {piece("m1", R"({"project_id":"9"})")}, {user("问")}, 1},
        {"MarkAfterAGrownAnswer", {piece("m1", "建"), piece("m1", "project_id")}, {user("问")}, 1},
        {"LaterMarksTakeNothing", {piece("m1", "project_id"), piece("m2", "project_id"), piece("m1", "project_id")},
            {user("问")}, 1},
        {"AMarkInAnotherCaseIsText", {piece("m1", "PROJECT_ID")}, {user("问"), answer("m1", "PROJECT_ID")}, 0},
        {"TextAfterTheMarkStartsANewRecord", {piece("m1", "project_id"), piece("m1", "完")},
            {user("问"), answer("m1", "完")}, 1},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowState state;
        state.append(user("问"));
        state.append(answer("0", ""));
        int marks = 0;
        for (const Json& event : c.events) {
            auto applied = workflow_events::apply(std::move(state), event, Placement::PendingFirst, mark);
            marks += applied.effect.marked ? 1 : 0;
            state = std::move(applied.state);
        }
        EXPECT_EQ(state.messages, c.after);
        EXPECT_EQ(marks, c.marks);
        // A marked piece still hands over its conversation id.
        EXPECT_EQ(state.conversationId, QStringLiteral("c1"));
    }
}

} // namespace
