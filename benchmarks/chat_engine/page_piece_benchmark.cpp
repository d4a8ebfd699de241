// The cost of one streamed piece on a real page: the engine applies it, the MessageList updates
// the answer's card at its real width, and the window is laid out and painted. Beside it the
// floor: a plain QTextEdit of the card's width given the same pieces in the same window. The answer
// already holds 10 KB, 100 KB or 1 MB of Markdown; each run times 60 pieces (median, mean, p90).
// Then the cards built above the view: the user drags a 600-message list from its end to its
// middle, beside the floor of as many word-wrapped labels of the same texts built in one column.
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"

#include <QApplication>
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

// About `bytes` of UTF-8 Markdown in closed paragraphs.
std::string markdownOfLength(size_t bytes)
{
    const std::string paragraph = "根据项目资料，**回答**如下：能耗`监测`覆盖全部楼宇，按栋计量、按月复盘。\n\n";
    std::string text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes)
        text += paragraph;
    return text;
}

nlohmann::ordered_json answerPiece(const std::string& text)
{
    return {{"event", "message"}, {"role", "assistant"}, {"id", 100005}, {"path", "100001_100005"}, {"level_ids", ""},
        {"data", {{"content", text}}}};
}

const std::string kPiece = "新的一句继续写下去，";

// Layout requests, deleted widgets, the view kept at its end and the paint of the whole window,
// as one pass of the event loop would.
void settle(QWidget& window, QAbstractScrollArea& view)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    window.repaint();
}

void recordPieces(benchmark::State& bench, std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    if (times.empty())
        return;
    bench.counters["median_ms"] = times[times.size() / 2];
    bench.counters["p90_ms"] = times[times.size() * 9 / 10];
}

void PagePiece(benchmark::State& bench)
{
    ChatEngineConfig config;
    config.socketPieceMode = chat_stream::PieceMode::Append; // a piece carries only its new text
    ChatEngine engine(config);
    QWidget window;
    window.resize(kWindowWidth, kWindowHeight);
    auto* row = new QHBoxLayout(&window);
    auto* list = new MessageList(engine, &window);
    row->addWidget(list);
    window.show();
    engine.pushExchange(MessageStore::question(QStringLiteral("请写一份能耗报告。")));
    engine.applyPushedEvent(answerPiece(markdownOfLength(size_t(bench.range(0)))));
    settle(window, *list);
    std::vector<double> times;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        engine.applyPushedEvent(answerPiece(kPiece));
        settle(window, *list);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    recordPieces(bench, times);
}

void PlainTextFloor(benchmark::State& bench)
{
    QWidget window;
    window.resize(kWindowWidth, kWindowHeight);
    auto* row = new QHBoxLayout(&window);
    auto* edit = new QTextEdit(&window);
    edit->setFixedWidth(chat_card::kMaxWidth);
    edit->setReadOnly(true);
    row->addWidget(edit);
    row->addStretch();
    window.show();
    edit->setPlainText(QString::fromStdString(markdownOfLength(size_t(bench.range(0)))));
    settle(window, *edit);
    const QString piece = QString::fromStdString(kPiece);
    std::vector<double> times;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        QTextCursor end(edit->document());
        end.movePosition(QTextCursor::End);
        end.insertText(piece);
        settle(window, *edit);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    recordPieces(bench, times);
}

constexpr int kConversation = 600;

std::string messageText(int i)
{
    return "第 " + std::to_string(i) + " 条消息：能耗按栋计量，按月复盘，**覆盖**全部楼宇。";
}

std::vector<nlohmann::ordered_json> conversation()
{
    std::vector<nlohmann::ordered_json> messages;
    for (int i = 0; i < kConversation; ++i)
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
        QWidget window;
        window.resize(kWindowWidth, kWindowHeight);
        auto* row = new QHBoxLayout(&window);
        auto* list = new MessageList(engine, &window);
        row->addWidget(list);
        window.show();
        settle(window, *list);
        const int before = list->firstBuiltCard();
        QElapsedTimer timer;
        timer.start();
        list->verticalScrollBar()->setSliderPosition(list->verticalScrollBar()->maximum() / 2);
        settle(window, *list);
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        built = before - list->firstBuiltCard();
    }
    bench.counters["cards_built"] = built;
}

// As many labels as the drag built cards (about 300).
void LabelColumnFloor(benchmark::State& bench)
{
    for (auto _ : bench) {
        QWidget window;
        window.resize(kWindowWidth, kWindowHeight);
        auto* row = new QHBoxLayout(&window);
        auto* view = new QScrollArea(&window);
        view->setWidgetResizable(true);
        row->addWidget(view);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        view->setWidget(content);
        window.show();
        settle(window, *view);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < int(bench.range(0)); ++i) {
            auto* label = new QLabel(QString::fromStdString(messageText(i)), content);
            label->setWordWrap(true);
            label->setMaximumWidth(chat_card::kMaxWidth);
            column->addWidget(label);
        }
        settle(window, *view);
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
BENCHMARK(PagePiece)->Apply(sizes);
BENCHMARK(PlainTextFloor)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
