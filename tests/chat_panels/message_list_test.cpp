// The shared message list on a long conversation: only the cards near the view are built, and the
// user's scrolling builds the older ones before they come into view.
#include "await.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat_engine/chat_engine.h"
#include "components/eic/chat/eic_chat_config.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

std::vector<nlohmann::ordered_json> longConversation(int count)
{
    std::vector<nlohmann::ordered_json> messages;
    for (int i = 0; i < count; ++i)
        messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"id", std::to_string(100000 + i)},
            {"edit", false}, {"content", {{"content", "第 " + std::to_string(i) + " 条消息。"}}}, {"level_ids", ""},
            {"path", "100000"}, {"pid", "0"}, {"ex", ""}});
    return messages;
}

// The view's top lies on a built card, with the cache extent of cards (or the first) above it.
bool viewCovered(MessageList& list)
{
    const MessageCard* first = list.card(list.firstBuiltCard());
    const int top = list.verticalScrollBar()->value();
    return first && first->isVisible()
        && (list.firstBuiltCard() == 0 || first->y() <= top - panel_layout::kListCacheExtent / 2);
}

} // namespace

TEST(MessageListLength, BuildsTheCardsNearTheViewAndMoreAsTheUserScrollsUp)
{
    ChatEngine engine(eic_chat::config());
    engine.setMessages(longConversation(600));
    MessageList list(engine);
    list.resize(800, 600);
    list.show();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());

    EXPECT_EQ(list.cardCount(), 600);
    EXPECT_GT(list.firstBuiltCard(), 0);
    EXPECT_EQ(list.card(0), nullptr);
    ASSERT_NE(list.card(599), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }));

    // The user drags to the middle, then to the top: hundreds of cards to build, slow in the
    // sanitizer build on a loaded machine.
    constexpr int kBuildTime = 30000;
    for (const int place : {bar->maximum() / 2, 0}) {
        bar->setSliderPosition(place);
        EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }, kBuildTime)) << place;
    }
    EXPECT_EQ(list.firstBuiltCard(), 0);
    EXPECT_TRUE(engine.scroll().userScrolled());

    // A change with ids rebuilds those cards alone; one without rebuilds from the end again.
    const MessageCard* kept = list.card(10);
    list.rebuild({engine.config().rebuildId(599)});
    EXPECT_EQ(list.card(10), kept);
    list.rebuild();
    EXPECT_EQ(list.cardCount(), 600);
    EXPECT_TRUE(testing_support::waitUntil([&] { return viewCovered(list); }));
}
