// One streamed piece in each streamed chat, in the chat's own view, while its answer already holds
// 10 KB or 1 MB: the engine (or the KAG record) takes the piece, the view updates and the window
// is laid out and painted. Flat when a piece costs what it adds, whatever the answer's length.
// - report: the report chat's pushed pieces (each the whole answer so far) in its message list;
// - expert: the expert panel's streamed pieces (each only its new text) in its message list;
// - sheet: the spreadsheet assistant's pieces in its bubbles;
// - kag: a progress event of the question answering (its steps replaced whole) on its card,
//   below an answer of that length.
// Beside them the floor: a plain QTextEdit given the same piece.
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "components/expert/chat/expert_chat_config.h"
#include "components/file_write/chat/report_chat_config.h"
#include "iteration_times.h"
#include "markdown_answer.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/sheet_chat_view.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_card.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {

const std::string kPiece = "新的一句继续写下去，";

Json answerEvent(const std::string& text)
{
    return {{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100005"}, {"level_ids", ""},
        {"data", {{"content", text}}}};
}

// Times `piece` and the pass of the event loop that shows it in `window`; median and p90 in ms.
void timePieces(benchmark::State& bench, QWidget& window, const std::function<void()>& piece)
{
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    std::vector<double> times;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        piece();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    reportTimes(bench, std::move(times));
}

// A chat on the engine with `config` in a message list; `whole`: each piece carries the whole
// answer so far.
void listChat(benchmark::State& bench, ChatEngineConfig config, bool whole)
{
    config.socketPieceMode = whole ? chat_stream::PieceMode::Replace : chat_stream::PieceMode::Append;
    ChatEngine engine(std::move(config));
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new MessageList(engine, &window));
    std::string answer = markdownOfLength(size_t(bench.range(0)));
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    engine.applyPushedEvent(answerEvent(answer));
    timePieces(bench, window, [&] {
        answer += kPiece;
        engine.applyPushedEvent(answerEvent(whole ? answer : kPiece));
    });
}

void ReportChatPiece(benchmark::State& bench)
{
    listChat(bench, filewrite::report_chat::config(nullptr), true);
}

void ExpertChatPiece(benchmark::State& bench)
{
    listChat(bench, expert_chat::config(nullptr), false);
}

void SheetChatPiece(benchmark::State& bench)
{
    ProjectExcelController controller;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new SheetChatView(&controller, &window));
    ChatEngine& engine = controller.engine();
    std::string answer = markdownOfLength(size_t(bench.range(0)));
    engine.pushExchange(MessageStore::question(QStringLiteral("请做一张能耗表。")));
    engine.applyPushedEvent(answerEvent(answer));
    timePieces(bench, window, [&] {
        answer += kPiece;
        engine.applyPushedEvent(answerEvent(answer));
    });
}

void KagChatPiece(benchmark::State& bench)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* card = new KagChatCard(1, false, &window);
    row->addWidget(card);
    Json record = kag_chat::assistantRecord(QStringLiteral("能耗"));
    record["content"]["content"] = markdownOfLength(size_t(bench.range(0)));
    kag_chat::Flags flags{true, true};
    card->refresh(record, true, false);
    int step = 0;
    timePieces(bench, window, [&] {
        const Json nodes{{"nodes",
            Json::array(
                {{{"title", "检索资料"}, {"question", "第" + std::to_string(++step) + "步"}, {"state", "RUNNING"}}})}};
        kag_chat::applyEvent(record, flags, Json{{"event", "PROGRESS"}, {"data", {{"resultMessage", nodes.dump()}}}});
        card->refresh(record, true, false);
    });
}

void PlainTextPieceFloor(benchmark::State& bench)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* edit = new QTextEdit(&window);
    edit->setReadOnly(true);
    row->addWidget(edit);
    edit->setPlainText(QString::fromStdString(markdownOfLength(size_t(bench.range(0)))));
    const QString piece = QString::fromStdString(kPiece);
    timePieces(bench, window, [&] {
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece);
    });
}

void lengths(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10 << 10)->Arg(1 << 20)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(ReportChatPiece)->Apply(lengths);
BENCHMARK(ExpertChatPiece)->Apply(lengths);
BENCHMARK(SheetChatPiece)->Apply(lengths);
BENCHMARK(KagChatPiece)->Apply(lengths);
BENCHMARK(PlainTextPieceFloor)->Apply(lengths);

} // namespace
