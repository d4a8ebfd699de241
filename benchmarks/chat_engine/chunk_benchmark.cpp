// The cost of one streamed chunk (parser + message store) while the answer already holds 1 KB to
// 1 MB: flat when a chunk costs the same however long the answer is. Beside it, the cost of
// rebuilding the whole answer text per chunk, which grows with the answer. The answer document:
// a piece re-lays only the open tail block, beside a whole Markdown rendering per piece. The
// pushed path: whole-content pieces applied to the last card only.
#include "components/chat_engine/message_store.h"
#include "components/chat_engine/stream_parser.h"
#include "components/text_preview/incremental_markdown_document.h"

#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string chunkBlock()
{
    const nlohmann::ordered_json event{{"event", "message"}, {"role", "assistant"}, {"id", 100005},
        {"path", "100001_100002_100005"}, {"level_ids", ""}, {"data", {{"content", "根据项目资料，回答如下。"}}}};
    return "data: " + event.dump() + "\n\n";
}

// A store whose answer already holds `bytes` of text, and a reader past its first chunk.
void prepare(MessageStore& store, chat_stream::StreamState& state, size_t bytes)
{
    store.append(MessageStore::question(QStringLiteral("问题")));
    store.append(MessageStore::placeholder());
    state.answerIndex = 1;
    auto first = chat_stream::applyChunk(std::move(state), chunkBlock());
    for (const auto& mutation : first.mutations)
        store.apply(mutation, 1);
    state = std::move(first.state);
    store.setContentField(1, "content", std::string(bytes, 'x'));
}

void ChunkPerAnswerLength(benchmark::State& bench)
{
    MessageStore store;
    chat_stream::StreamState state;
    prepare(store, state, size_t(bench.range(0)));
    const std::string block = chunkBlock();
    for (auto _ : bench) {
        auto result = chat_stream::applyChunk(std::move(state), block);
        for (const auto& mutation : result.mutations)
            store.apply(mutation, 1);
        state = std::move(result.state);
        // Keep the answer at its length, so every iteration measures the same chunk.
        bench.PauseTiming();
        store.setContentField(1, "content", std::string(size_t(bench.range(0)), 'x'));
        bench.ResumeTiming();
    }
}
BENCHMARK(ChunkPerAnswerLength)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

// The other way: the whole answer text copied and joined again at each chunk.
void WholeRebuildPerAnswerLength(benchmark::State& bench)
{
    const std::string answer(size_t(bench.range(0)), 'x');
    const std::string chunk = "根据项目资料，回答如下。";
    for (auto _ : bench) {
        std::string joined = answer + chunk;
        benchmark::DoNotOptimize(joined);
    }
}
BENCHMARK(WholeRebuildPerAnswerLength)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

// An answer of about `bytes` in paragraphs of Markdown, ending with a blank line: every block so far
// is closed once the next piece starts a new one.
QString answerOfLength(qsizetype bytes)
{
    const QString paragraph = QStringLiteral("根据项目资料，**回答**如下：能耗`监测`覆盖全部楼宇。\n\n");
    return paragraph.repeated(std::max<qsizetype>(1, bytes / paragraph.toUtf8().size()));
}

// One piece: the open tail grows by a few characters (two tails in turn keep the length fixed).
void AnswerDocumentPiece(benchmark::State& bench)
{
    const QString answer = answerOfLength(bench.range(0));
    const QString tails[] = {QStringLiteral("新的段落"), QStringLiteral("新的段落继续")};
    QTextDocument document;
    IncrementalMarkdownDocument incremental(&document);
    incremental.setMarkdown(answer + tails[0]);
    int n = 0;
    for (auto _ : bench) {
        incremental.setMarkdown(answer + tails[++n % 2]);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(AnswerDocumentPiece)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The other way: the whole answer rendered again at each piece.
void WholeDocumentPerPiece(benchmark::State& bench)
{
    const QString answer = answerOfLength(bench.range(0));
    QTextDocument document;
    int n = 0;
    for (auto _ : bench) {
        MarkdownDocumentBuilder::build(&document,
            answer + (++n % 2 ? QStringLiteral("新的段落") : QStringLiteral("新的段落继续")), MarkdownStyle());
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(WholeDocumentPerPiece)->Arg(1 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

// The pushed path (the report chat's socket): each piece carries the whole answer so far, which
// replaces the answer; only the last card is rebuilt, and its document re-lays its open tail.
void PushedPiecePerAnswerLength(benchmark::State& bench)
{
    const QString answer = answerOfLength(bench.range(0) * 3); // about range(0) characters
    const QString tails[] = {QStringLiteral("新的段落"), QStringLiteral("新的段落继续")};
    nlohmann::ordered_json events[2];
    for (int i = 0; i < 2; ++i)
        events[i] = {{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100005"},
            {"level_ids", ""}, {"answer_type", 0}, {"data", {{"content", (answer + tails[i]).toStdString()}}}};
    MessageStore store(MessageStore::Storage::Plain);
    store.append(MessageStore::question(QStringLiteral("问题")));
    store.append(MessageStore::placeholder());
    chat_stream::StreamState state;
    state.pieceMode = chat_stream::PieceMode::Replace;
    state.listKeys = {"expert_ids", "expert_info"};
    QTextDocument document;
    IncrementalMarkdownDocument lastCard(&document);
    lastCard.setMarkdown(answer + tails[0]);
    int n = 0;
    size_t rebuilt = 0;
    for (auto _ : bench) {
        auto result = chat_stream::applyEvent(std::move(state), events[++n % 2]);
        for (const auto& mutation : result.mutations)
            store.apply(mutation, 1);
        state = std::move(result.state);
        rebuilt = result.rebuild.size();
        const auto& content = store.at(1)["content"]["content"].get_ref<const std::string&>();
        lastCard.setMarkdown(QString::fromStdString(content));
        benchmark::DoNotOptimize(document.size());
    }
    bench.counters["cards_rebuilt"] = double(rebuilt);
}
BENCHMARK(PushedPiecePerAnswerLength)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
