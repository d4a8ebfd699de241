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

// A streamed piece costs what it adds: the answer's text and its thinking so far are moved into
// the piece's content, never copied (a copy per piece froze the window on a long answer).
TEST(MessageStore, AStreamedPieceKeepsTheTextsSoFarInPlace)
{
    MessageStore store;
    store.append(MessageStore::question(QStringLiteral("问")));
    store.append(MessageStore::placeholder());
    store.apply(chat_stream::AppendThink{std::string(1 << 20, 't')}, 1);
    const auto piece = [](const char* text, bool first) {
        return chat_stream::SetAnswer{
            .data = Json{{"content", text}}, .clearPlaceholder = first, .join = true, .restoreThink = true};
    };
    store.apply(piece("答", true), 1);
    const auto thinkBuffer = [&] { return store.at(1)["content"]["think"].get_ref<const std::string&>().data(); };
    const char* before = thinkBuffer();
    store.apply(piece("案", false), 1);
    EXPECT_EQ(thinkBuffer(), before);
    EXPECT_EQ(store.at(1)["content"]["content"], "答案");
    EXPECT_EQ(store.at(1)["content"]["think"].get_ref<const std::string&>().size(), 1u << 20);
}

// What the server keeps of the branch: a last exchange whose answer never got its id goes, a
// greeting made here (no question before it) stays.
TEST(MessageStore, TheAnsweredLengthLeavesOutOnlyACutExchange)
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
        {"empty", {}, 0},
        {"greetingAlone", {greeting}, 1},
        {"cutFirstExchange", {question, cut}, 0},
        {"greetingThenCutExchange", {greeting, question, cut}, 1},
        {"answered", {question, answered}, 2},
        {"answeredThenCut", {question, answered, question, cut}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageStore store;
        for (const Json& message : c.messages)
            store.append(message);
        EXPECT_EQ(store.answeredLength(), c.expected);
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
