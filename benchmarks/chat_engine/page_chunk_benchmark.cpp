// The cost of one streamed chunk on a real page: the engine applies it, the MessageList updates
// the answer's card at its real width, and the window is laid out and painted. Beside it the
// floor: a plain QTextEdit of the card's width given the same chunks in the same window. The answer
// already holds 10 KB, 100 KB or 1 MB of Markdown; each run times 60 chunks (median, mean, p90).
// The end of a reply at the same lengths: the workspace's socket reply (each piece the whole answer
// so far) ends with its "end" event and the list shows the ended reply below a short conversation.
// Then the cards built above the view: the user drags a 600-message list from its end to its
// middle, beside the floor of as many word-wrapped labels of the same texts built in one column.
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "iteration_times.h"
#include "markdown_answer.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kWindowWidth = 1400;
constexpr int kWindowHeight = 900;

Json answerChunk(const std::string& text)
{
    return {{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100005"}, {"level_ids", ""},
        {"data", {{"content", text}}}};
}

const std::string kChunk = "新的一句继续写下去，";

constexpr int kConversation = 600;
std::vector<Json> conversation(int length = kConversation);

// The window a benchmark shows its view in, with the pass of the event loop that follows a change.
class BenchWindow {
public:
    BenchWindow() { m_window.resize(kWindowWidth, kWindowHeight); }

    QWidget* widget() { return &m_window; }

    // Puts `view` in the window's row (a stretch after it when `leftAligned`) and shows the window.
    template <class View> View* show(View* view, bool leftAligned = false)
    {
        m_row->addWidget(view);
        if (leftAligned)
            m_row->addStretch();
        m_window.show();
        return view;
    }

    // Layout requests, deleted widgets, the view kept at its end and the paint of the whole
    // window, as one pass of the event loop would.
    void settle(QAbstractScrollArea& view)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        m_window.repaint();
    }

private:
    QWidget m_window;
    QHBoxLayout* m_row = new QHBoxLayout(&m_window);
};

// Times `addChunk` and the pass that shows it, once an iteration; the median and p90 in ms.
template <class AddChunk>
void timeChunks(benchmark::State& bench, BenchWindow& window, QAbstractScrollArea& view, AddChunk addChunk)
{
    std::vector<double> times;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        addChunk();
        window.settle(view);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    reportTimes(bench, std::move(times));
}

void PageChunk(benchmark::State& bench)
{
    ChatEngineConfig config;
    config.socketPieceMode = chat_stream::PieceMode::Append; // a chunk carries only its new text
    ChatEngine engine(config);
    BenchWindow window;
    auto* list = window.show(new MessageList(engine, window.widget()));
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    engine.applyPushedEvent(answerChunk(markdownOfLength(size_t(bench.range(0)))));
    window.settle(*list);
    timeChunks(bench, window, *list, [&] { engine.applyPushedEvent(answerChunk(kChunk)); });
}

// The end of a reply; each iteration streams a new exchange first (not timed).
void EndOfReply(benchmark::State& bench)
{
    ChatEngine engine{ChatEngineConfig{}};
    BenchWindow window;
    auto* list = window.show(new MessageList(engine, window.widget()));
    const std::string answer = markdownOfLength(size_t(bench.range(0)));
    std::vector<double> times;
    for (auto _ : bench) {
        engine.setMessages(conversation(6));
        engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
        engine.applyPushedEvent(answerChunk(answer));
        window.settle(*list);
        const Json end{{"event", "end"}, {"data", {{"content", answer}}}}; // as the socket read it
        QElapsedTimer timer;
        timer.start();
        engine.applyPushedEvent(end);
        window.settle(*list);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    reportTimes(bench, std::move(times));
}

void PlainTextFloor(benchmark::State& bench)
{
    BenchWindow window;
    auto* edit = new QTextEdit(window.widget());
    edit->setFixedWidth(chat_card::kMaxWidth);
    edit->setReadOnly(true);
    window.show(edit, true);
    edit->setPlainText(QString::fromStdString(markdownOfLength(size_t(bench.range(0)))));
    window.settle(*edit);
    const QString chunk = QString::fromStdString(kChunk);
    timeChunks(bench, window, *edit, [&] {
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(chunk);
    });
}

std::string messageText(int i)
{
    return "第 " + std::to_string(i) + " 条消息：能耗按栋计量，按月复盘，**覆盖**全部楼宇。";
}

std::vector<Json> conversation(int length)
{
    std::vector<Json> messages;
    for (int i = 0; i < length; ++i)
        messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"id", std::to_string(100000 + i)},
            {"edit", false}, {"content", {{"content", messageText(i)}}}, {"level_ids", ""}, {"path", "100000"},
            {"pid", "0"}, {"ex", ""}});
    return messages;
}

void DragToMiddle(benchmark::State& bench)
{
    int built = 0;
    for (auto _ : bench) {
        ChatEngine engine{ChatEngineConfig{}};
        engine.setMessages(conversation());
        BenchWindow window;
        auto* list = window.show(new MessageList(engine, window.widget()));
        window.settle(*list);
        const int before = list->firstBuiltCard();
        QElapsedTimer timer;
        timer.start();
        list->verticalScrollBar()->setSliderPosition(list->verticalScrollBar()->maximum() / 2);
        window.settle(*list);
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        built = before - list->firstBuiltCard();
    }
    bench.counters["cards_built"] = built;
}

// As many labels as the drag built cards (about 300).
void LabelColumnFloor(benchmark::State& bench)
{
    for (auto _ : bench) {
        BenchWindow window;
        auto* view = window.show(new QScrollArea(window.widget()));
        view->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        view->setWidget(content);
        window.settle(*view);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < int(bench.range(0)); ++i) {
            auto* label = new QLabel(QString::fromStdString(messageText(i)), content);
            label->setWordWrap(true);
            label->setMaximumWidth(chat_card::kMaxWidth);
            column->addWidget(label);
        }
        window.settle(*view);
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void drags(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    bench->ReportAggregatesOnly(true);
}
BENCHMARK(DragToMiddle)->Apply(drags);
BENCHMARK(LabelColumnFloor)->Arg(300)->Apply(drags);

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20);
    bench->Iterations(60)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    bench->ReportAggregatesOnly(true);
}
BENCHMARK(PageChunk)->Apply(sizes);
BENCHMARK(EndOfReply)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTextFloor)->Apply(sizes);

} // namespace
