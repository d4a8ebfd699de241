// Reading a streamed AI answer: UTF-8 decoding plus the block reader, over a body of realistic
// events cut into 1-byte, 64-byte and 16 KB chunks. The 10 MB and 20 MB bodies show whether the
// cost grows linearly with the body. The floor: the same events' JSON only validated (no value
// built), the least any reader of them with this JSON library does.
#include "chunked_body.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string makeBody(size_t bytes)
{
    std::string body;
    body.reserve(bytes + 512);
    for (int i = 0; body.size() < bytes; ++i) {
        const Json event{{"event", i % 10 == 0 ? "think" : "message"},
            {"data",
                "根据项目资料，第" + std::to_string(i) + "段回答：the outline covers market analysis and 风险评估。"},
            {"id", "msg-20250305-" + std::to_string(i)}, {"role", "assistant"},
            {"path", "0-1-" + std::to_string(i % 7)}};
        body += "data: " + event.dump() + "\n\n";
    }
    return body;
}

const std::string& body(size_t megabytes)
{
    static const std::string ten = makeBody(10u << 20);
    static const std::string twenty = makeBody(20u << 20);
    return megabytes == 10 ? ten : twenty;
}

void BlockReaderThroughput(benchmark::State& state)
{
    const std::string& text = body(size_t(state.range(0)));
    const size_t chunk = size_t(state.range(1));
    size_t events = 0;
    for (auto _ : state) {
        BlockReader reader;
        readInChunks(text, chunk, reader, [&](StreamEvent&& event) {
            ++events;
            benchmark::DoNotOptimize(event);
        });
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["events"] = benchmark::Counter(double(events) / double(state.iterations()));
}

void JsonValidateFloor(benchmark::State& state)
{
    const std::string& text = body(size_t(state.range(0)));
    std::vector<std::string_view> events;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\n\n", at);
        events.push_back(std::string_view(text).substr(at + 6, end - at - 6)); // after "data: "
        at = end + 2;
    }
    for (auto _ : state) {
        for (const std::string_view event : events)
            benchmark::DoNotOptimize(Json::accept(event));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(JsonValidateFloor)->ArgName("MB")->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BlockReaderThroughput)
    ->ArgNames({"MB", "chunk"})
    ->ArgsProduct({{10, 20}, {1, 64, 16384}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
