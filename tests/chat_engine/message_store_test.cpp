// The message list's storage rules and the branch arrows.
#include "components/chat_engine/branch_nav.h"
#include "components/chat_engine/message_store.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageStore, TypedStorageKeepsEveryKeyInOrderAndPlainKeepsTheServersMap)
{
    const Json server{{"role", "assistant"}, {"id", "5"}, {"noRemake", true}};
    MessageStore typed(MessageStore::Storage::Typed);
    typed.append(server);
    EXPECT_EQ(typed.at(0).size(), 13u);
    EXPECT_EQ(typed.at(0).begin().key(), "id");
    EXPECT_FALSE(typed.at(0).contains("noRemake"));

    MessageStore plain(MessageStore::Storage::Plain);
    plain.append(server);
    EXPECT_EQ(plain.at(0), server);
    EXPECT_EQ(plain.item(0).id, QStringLiteral("5"));
}

TEST(MessageStore, ChangesOutsideTheListAreIgnored)
{
    MessageStore store;
    store.append(MessageStore::placeholder());
    const auto before = store.all();
    store.apply(chat_stream::SetLevelIds{7, "1_2"}, 0);
    store.apply(chat_stream::SetQuestion{Json::object(), Json{{"id", "9"}}}, 0); // no question before it
    store.apply(chat_stream::AppendThink{"x"}, 3);
    EXPECT_EQ(store.all(), before);
}

// Counts the times a growing text's buffer moved: its own growth (the buffer doubles, about a
// dozen times over thousands of pieces) and any copy.
struct BufferWatch {
    const char* data = nullptr;
    int moves = 0;
    void see(const std::string& text)
    {
        if (data && text.data() != data)
            ++moves;
        data = text.data();
    }
};

// A streamed piece costs what it adds: the answer's text and its thinking so far stay where they
// are, never copied, whatever a piece carries and however the chat keeps its messages (a copy per
// piece made a long answer quadratic and froze the window for minutes).
TEST(MessageStore, AStreamedPieceNeverCopiesTheAnswerSoFar)
{
    const struct {
        const char* name;
        MessageStore::Storage storage;
        const char* pieceEmptiesKey;
    } chats[] = {
        {"workspace", MessageStore::Storage::Typed, ""},
        {"panel", MessageStore::Storage::Plain, ""},
        {"spreadsheet", MessageStore::Storage::Sheet, "filepath"},
    };
    const struct {
        const char* name;
        bool think;
        bool fields;
    } shapes[] = {{"neither", false, false}, {"thinking", true, false}, {"fields", false, true}, {"both", true, true}};
    constexpr int kPieces = 4000;
    const std::string text(900, 'x');
    for (const auto& chat : chats)
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(chat.name) + ", " + shape.name);
            MessageStore store(chat.storage);
            store.append(MessageStore::question(QStringLiteral("问")));
            store.append(MessageStore::placeholder());
            chat_stream::StreamState state;
            state.pieceEmptiesKey = chat.pieceEmptiesKey;
            BufferWatch answer, thinking;
            for (int i = 0; i < kPieces; ++i) {
                Json piece{{"event", "message"}, {"role", "assistant"}, {"data", {{"content", text}}}};
                if (shape.fields)
                    piece.update({{"id", 100000 + i}, {"path", "1_2"}, {"level_ids", "1_2"}, {"ex", "e"}});
                std::string body = "data: " + piece.dump() + "\n\n";
                if (shape.think)
                    body = "data: " + Json{{"event", "think"}, {"data", "想"}}.dump() + "\n\n" + body;
                auto result = chat_stream::applyChunk(std::move(state), body);
                state = std::move(result.state);
                for (auto& mutation : result.mutations)
                    store.apply(std::move(mutation), 1);
                const Json& content = store.at(1)["content"];
                answer.see(content["content"].get_ref<const std::string&>());
                if (shape.think)
                    thinking.see(content["think"].get_ref<const std::string&>());
            }
            EXPECT_EQ(store.at(1)["content"]["content"].get_ref<const std::string&>().size(), kPieces * text.size());
            // A copy a piece moved the answer 4,000 times; growth alone moves it about 13 times.
            EXPECT_LE(answer.moves, 24);
            EXPECT_LE(thinking.moves, 24);
        }
}

// What the server keeps of the branch: every exchange whose answer never got its id is passed
// over (they stay shown), a greeting made here (no question before it) is kept.
TEST(MessageStore, TheLastKeptMessagePassesOverEveryUnansweredExchange)
{
    const Json question = MessageStore::question(QStringLiteral("问"));
    const Json cut = MessageStore::placeholder();
    Json answered = MessageStore::placeholder();
    answered["id"] = "100002";
    Json greeting = MessageStore::placeholder();
    greeting["id"] = "";
    const struct {
        const char* name;
        std::vector<Json> messages;
        int expected;
    } cases[] = {
        {"empty", {}, -1},
        {"greetingAlone", {greeting}, 0},
        {"cutFirstExchange", {question, cut}, -1},
        {"greetingThenCutExchange", {greeting, question, cut}, 0},
        {"answered", {question, answered}, 1},
        {"answeredThenCut", {question, answered, question, cut}, 1},
        {"answeredThenThreeCut", {question, answered, question, cut, question, cut, question, cut}, 1},
        {"cutBetweenAnswered", {question, answered, question, cut, question, answered}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageStore store;
        for (const Json& message : c.messages)
            store.append(message);
        EXPECT_EQ(store.lastKeptIndex(), c.expected);
    }
}

struct BranchCase {
    const char* name;
    const char* parentLevelIds;
    const char* ownId;
    int index;
    std::optional<branch_nav::Branch> expected;
};

void PrintTo(const BranchCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<BranchCase> kBranchCases{
    {"Middle", "11_22_33", "22", 1, branch_nav::Branch{2, 3, "root_11", "root_33"}},
    {"First", "11_22", "11", 1, branch_nav::Branch{1, 2, {}, "root_22"}},
    {"Last", "_11__22_", "22", 1, branch_nav::Branch{2, 2, "root_11", {}}},
    {"NotAmongItsSiblings", "11_22", "99", 1, branch_nav::Branch{0, 2, {}, {}}},
    {"NoSiblings", "", "11", 1, std::nullopt},
    {"TheFirstMessageHasNoArrows", "11_22", "11", 0, std::nullopt},
    {"OutsideTheList", "11_22", "11", 2, std::nullopt},
};

class BranchNavTable : public ::testing::TestWithParam<BranchCase> { };

TEST_P(BranchNavTable, FindsThePlaceAndTheNeighbourPaths)
{
    const BranchCase& c = GetParam();
    const std::vector<Json> messages{Json{{"id", "root"}, {"path", "root"}, {"level_ids", c.parentLevelIds}},
        Json{{"id", c.ownId}, {"path", "root_x"}}};
    const auto branch = branch_nav::at(messages, c.index);
    ASSERT_EQ(branch.has_value(), c.expected.has_value());
    if (!branch)
        return;
    EXPECT_EQ(branch->place, c.expected->place);
    EXPECT_EQ(branch->count, c.expected->count);
    EXPECT_EQ(branch->previousPath, c.expected->previousPath);
    EXPECT_EQ(branch->nextPath, c.expected->nextPath);
}

INSTANTIATE_TEST_SUITE_P(Siblings, BranchNavTable, ::testing::ValuesIn(kBranchCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
