// A workflow answer read and applied: the body of "message" events carrying a 256 KB or 1 MB
// answer in 16-byte pieces, decoded, cut by the workflow reader and applied to a chat that already
// holds 10 or 1000 records. Linear in the body, flat per piece whatever came before.
#include "chunked_body.h"
#include "components/workflow_chat/workflow_events.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string workflowBody(size_t answerBytes)
{
    std::string body;
    const std::string piece = "答案的一段text"; // 16 bytes
    for (size_t sent = 0; sent < answerBytes; sent += piece.size())
        body += "data: "
            + Json{{"event", "message"}, {"conversation_id", "c1"}, {"message_id", "m1"}, {"answer", piece}}.dump()
            + "\n\n";
    return body;
}

const std::string& workflowBodyOf(size_t kilobytes)
{
    static const std::string quarter = workflowBody(256u << 10);
    static const std::string whole = workflowBody(1u << 20);
    return kilobytes == 256 ? quarter : whole;
}

void WorkflowAnswerReadAndApplied(benchmark::State& state)
{
    const std::string& text = workflowBodyOf(size_t(state.range(0)));
    const int earlier = int(state.range(1));
    constexpr size_t kChunk = 16;
    for (auto _ : state) {
        state.PauseTiming();
        WorkflowState chat;
        for (int i = 0; i < earlier; ++i)
            chat.append({QStringLiteral("user"), QStringLiteral("q") + QString::number(i), QStringLiteral("问题")});
        chat.append({QStringLiteral("system"), QStringLiteral("0"), QString()});
        state.ResumeTiming();
        WorkflowReader reader;
        readInChunks(text, kChunk, reader, [&](StreamEvent&& event) {
            chat = workflow_events::apply(std::move(chat), event, answer_merge::Placement::PendingFirst).state;
        });
        benchmark::DoNotOptimize(chat.messages.last().content.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(WorkflowAnswerReadAndApplied)
    ->Args({256, 10})
    ->Args({1024, 10})
    ->Args({1024, 1000})
    ->Unit(benchmark::kMillisecond);
