// The cost of one streamed chunk (parser + message store) while the answer already holds 1 KB to
// 1 MB: flat when a chunk costs the same however long the answer is, for the workspace's pieces and
// the spreadsheet assistant's (thinking and fields). The streamed end, which carries the whole
// answer and grows with it. Beside them, the cost of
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

// One streamed piece: a plain one (the workspace's), or the spreadsheet assistant's, which a
// thinking event precedes and which carries the message's fields.
std::string chunkBlock(bool sheet)
{
    const Json event{{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100002_100005"},
        {"level_ids", ""}, {"data", {{"content", "根据项目资料，回答如下。"}}}};
    const std::string block = "data: " + event.dump() + "\n\n";
    return sheet ? "data: " + Json{{"event", "think"}, {"data", "分析表格"}}.dump() + "\n\n" + block : block;
}

// A store whose answer already holds `bytes` of text, and a reader past its first chunk.
void prepare(MessageStore& store, chat_stream::StreamState& state, size_t bytes, bool sheet)
{
    store.append(MessageStore::question(QStringLiteral("问题")));
    store.append(MessageStore::placeholder());
    state.answerIndex = 1;
    if (sheet)
        state.pieceEmptiesKey = "filepath";
    auto first = chat_stream::applyChunk(std::move(state), chunkBlock(sheet));
    for (const auto& mutation : first.mutations)
        store.apply(mutation, 1);
    state = std::move(first.state);
    store.setContentField(1, "content", std::string(bytes, 'x'));
}

// range(0): the answer's length; range(1): 1 for the spreadsheet assistant's pieces and store.
void ChunkPerAnswerLength(benchmark::State& bench)
{
    const bool sheet = bench.range(1) == 1;
    MessageStore store(sheet ? MessageStore::Storage::Sheet : MessageStore::Storage::Typed);
    chat_stream::StreamState state;
    prepare(store, state, size_t(bench.range(0)), sheet);
    const std::string block = chunkBlock(sheet);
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
BENCHMARK(ChunkPerAnswerLength)->ArgsProduct({{1 << 10, 64 << 10, 1 << 20}, {0, 1}});

// The streamed path's end: its "end" event carries the whole answer, which is read and stored whole
// (it grows with the answer, once a reply).
void StreamEndPerAnswerLength(benchmark::State& bench)
{
    const std::string block = "data: "
        + Json{{"event", "end"}, {"data", {{"content", std::string(size_t(bench.range(0)), 'x')}}}}.dump() + "\n\n";
    MessageStore store;
    chat_stream::StreamState state;
    prepare(store, state, 16, false);
    for (auto _ : bench) {
        auto result = chat_stream::applyChunk(state, block);
        for (auto& mutation : result.mutations)
            store.apply(std::move(mutation), 1);
    }
}
BENCHMARK(StreamEndPerAnswerLength)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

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
    Json events[2];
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
