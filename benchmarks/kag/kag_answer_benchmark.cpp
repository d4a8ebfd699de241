// A KAG answer of 250, 1k and 4k events, each read from its text as the stream's reader reads it,
// applied to its record and drawn on its card: each progress event replaces the steps, the last
// brings the answer. The time per event stays flat when an event costs the same however many
// came before it.
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_card.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"

#include "utils/json_fields.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

std::vector<std::string> answerEvents(int count)
{
    const char* states[] = {"WAITING", "RUNNING", "FINISH"};
    std::vector<std::string> events;
    events.reserve(size_t(count));
    for (int i = 0; i < count - 1; ++i) {
        Json nodes = Json::array();
        for (int step = 0; step < 5; ++step)
            nodes.push_back({{"title", "步骤" + std::to_string(step)},
                {"question", "检索第" + std::to_string(i) + "段资料"}, {"state", states[(i + step) % 3]}});
        events.push_back(
            Json{{"event", "PROGRESS"}, {"data", {{"resultMessage", Json{{"nodes", nodes}}.dump()}}}}.dump());
    }
    const Json last{{"nodes",
        Json::array(
            {{{"title", "问题答案"}, {"state", "FINISH"}, {"answer", "## 结论\n\n园区月度用电以空调负荷为主。"}}})}};
    events.push_back(Json{{"event", "FINISH"}, {"data", {{"resultMessage", last.dump()}}}}.dump());
    return events;
}

void AnswerEvents(benchmark::State& bench)
{
    const std::vector<std::string> events = answerEvents(int(bench.range(0)));
    for (auto _ : bench) {
        bench.PauseTiming();
        Json record = kag_chat::assistantRecord(QStringLiteral("园区能耗"));
        kag_chat::Flags flags{true, true};
        KagChatCard card(1, false);
        card.resize(712, 600);
        card.show();
        QApplication::processEvents();
        bench.ResumeTiming();
        for (const std::string& event : events) {
            kag_chat::applyEvent(record, flags, parseOutsideJson(event));
            card.refresh(record, flags.thinking, !flags.busy);
            QApplication::processEvents();
        }
    }
    bench.SetItemsProcessed(int64_t(bench.iterations()) * int64_t(events.size()));
}
BENCHMARK(AnswerEvents)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
