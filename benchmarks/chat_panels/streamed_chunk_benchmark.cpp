// The view's share of one streamed chunk in the expert panel: the last answer's text grows and
// the list rebuilds the card named by the chunk's update id, after 10, 100 and 1,000 messages.
// Flat when only the last card is rebuilt, whatever the conversation's length. And one frame of
// the cards in view of the external-information panel's list after 100, 1,000 and 10,000
// messages: flat when only the cards near the view are built. Offscreen.
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "components/eic/chat/eic_chat_config.h"
#include "components/expert/chat/expert_chat_config.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

std::vector<Json> panelConversation(int count)
{
    std::vector<Json> messages;
    for (int i = 0; i < count; ++i) {
        const bool question = i % 2 == 0;
        messages.push_back(
            {{"role", question ? "user" : "assistant"}, {"id", std::to_string(100000 + i)}, {"edit", false},
                {"content", {{"content", question ? "这个项目的进度如何？" : "项目进展顺利，**三项**任务已完成。"}}},
                {"level_ids", ""}, {"path", "100000"}, {"pid", "0"}, {"ex", ""}});
    }
    return messages;
}

void ChunkPerConversationLength(benchmark::State& bench)
{
    ChatEngine engine(expert_chat::config(nullptr));
    engine.setMessages(panelConversation(int(bench.range(0))));
    MessageList list(engine);
    list.resize(800, 600);
    const int last = engine.messages().size() - 1;
    const QStringList ids{engine.config().rebuildId(last)};
    // Two answers of one length, so each chunk renders the same amount of text.
    const QString answers[] = {QStringLiteral("项目进展顺利，新的一段。"), QStringLiteral("项目进展顺利，又一段。。")};
    int chunk = 0;
    for (auto _ : bench) {
        engine.setContentText(last, answers[++chunk % 2]);
        list.rebuild(ids);
    }
}
BENCHMARK(ChunkPerConversationLength)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The external-information panel's list scrolled to its end: one frame of the cards in view.
void VisibleCardsFrame(benchmark::State& bench)
{
    ChatEngine engine(eic_chat::config());
    engine.setMessages(panelConversation(int(bench.range(0))));
    MessageList list(engine);
    list.resize(800, 600);
    list.show();
    QApplication::processEvents();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    QApplication::processEvents();
    for (auto _ : bench) {
        const QPixmap frame = list.viewport()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
    bench.counters["cards"] = list.cardCount();
    bench.counters["built"] = list.cardCount() - list.firstBuiltCard();
}
BENCHMARK(VisibleCardsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
