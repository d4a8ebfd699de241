// A window resize with an answer on screen: the message list of a short conversation that ends
// with an answer of 10 KB or 1 MB of Markdown, in a window resized in turn to the widths a user
// drags it through (420-1600). Each iteration is one resize and everything the UI thread does for
// it until the answer is laid out at its new width and the window painted: the UI thread's CPU
// time (the long answer's wait before its layout is idle, not counted). Counters: the part spent
// before the answer's layout (the resize and its posted events), and the median and p90 in ms.
// Beside it the floors: a plain widget resized through the same widths, and one layout of the
// same answer's document at each new width (`AnswerLayoutFloor`). A resize with an answer costs
// at most the short answer's resize plus one such layout.
#include "components/chat/answer_body.h"
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "iteration_times.h"
#include "markdown_answer.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Narrow and wide in turn: every resize gives the answer a new width (its card is at most
// chat_card::kMaxWidth wide, reached from about 750 on).
constexpr std::array kWidths{420, 1600, 480, 1280, 560, 1400, 640, 1024};
constexpr int kHeight = 900;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop until `done` holds (or 5 s pass), sleeping while nothing is due: a wait
// (the long answer's pause before its layout) costs the thread no time, as in the client.
void spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // `done` is looked at again at least this often
    wake.start(20);
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Times `resize` and what follows it in the UI thread, once an iteration, through the widths.
template <class Resize> void timeResizes(benchmark::State& bench, Resize resize)
{
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : bench) {
        const int width = kWidths[next++ % kWidths.size()];
        const double before = threadSeconds();
        resize(width);
        const double seconds = threadSeconds() - before;
        bench.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    reportTimes(bench, std::move(times));
}

std::vector<Json> conversation(const std::string& answer)
{
    std::vector<Json> messages;
    for (int i = 0; i < 6; ++i)
        messages.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"id", std::to_string(100000 + i)},
            {"edit", false}, {"content", {{"content", "第 " + std::to_string(i) + " 条消息：能耗按栋计量。"}}},
            {"level_ids", ""}, {"path", "100000"}, {"pid", "0"}, {"ex", ""}});
    messages.back()["content"]["content"] = answer;
    return messages;
}

// The answer's body in the last card.
AnswerBody* lastAnswer(const MessageList& list)
{
    const MessageCard* card = list.card(list.cardCount() - 1);
    const auto bodies = card ? card->findChildren<AnswerBody*>() : QList<AnswerBody*>();
    return bodies.isEmpty() ? nullptr : bodies.last();
}

void ResizeWithAnswer(benchmark::State& bench)
{
    ChatEngine engine{ChatEngineConfig{}};
    engine.setMessages(conversation(markdownOfLength(size_t(bench.range(0)))));
    QWidget window;
    window.resize(kWidths.back(), kHeight);
    auto* row = new QHBoxLayout(&window);
    auto* list = new MessageList(engine, &window);
    row->addWidget(list);
    window.show();
    AnswerBody* body = lastAnswer(*list);
    if (!body) {
        bench.SkipWithError("the answer's card was not built");
        return;
    }
    // Laid out at its width: wrapped at its viewport's width, nothing posted left.
    const auto laidOut = [&] {
        QCoreApplication::sendPostedEvents();
        return body->lineWrapColumnOrWidth() == std::max(1, body->viewport()->width());
    };
    spinUntil(laidOut);
    double beforeSettle = 0;
    timeResizes(bench, [&](int width) {
        const double start = threadSeconds();
        window.resize(width, kHeight);
        QCoreApplication::sendPostedEvents();
        beforeSettle += threadSeconds() - start;
        spinUntil(laidOut);
        body->heightForWidth(body->width()); // the height the list asks: the layout finished
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        window.repaint();
    });
    bench.counters["before_settle_ms"]
        = benchmark::Counter(1000 * beforeSettle / double(std::max<int64_t>(1, bench.iterations())));
}

void PlainWidgetResizeFloor(benchmark::State& bench)
{
    QWidget window;
    window.resize(kWidths.back(), kHeight);
    auto* row = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("第 1 条消息：能耗按栋计量。"), &window);
    label->setWordWrap(true);
    row->addWidget(label);
    window.show();
    QCoreApplication::sendPostedEvents();
    timeResizes(bench, [&](int width) {
        window.resize(width, kHeight);
        QCoreApplication::sendPostedEvents();
        window.repaint();
    });
}

// One layout of the answer's whole body at each new width (the card's, capped at its greatest),
// the body shown alone: the least a resize can cost it.
void AnswerLayoutFloor(benchmark::State& bench)
{
    QWidget window;
    window.resize(chat_card::kMaxWidth, kHeight);
    auto* body = new AnswerBody(0, nullptr, &window);
    body->setAnswer(QString::fromStdString(markdownOfLength(size_t(bench.range(0)))));
    window.show();
    QCoreApplication::sendPostedEvents();
    timeResizes(bench, [&](int width) {
        body->setLineWrapColumnOrWidth(std::min(width - 100, chat_card::kMaxWidth - 40));
        body->document()->size(); // laid out whole
    });
}

} // namespace

// Every width once a run, whatever a resize costs (left to its minimum time, a run of the long
// answer timed only three of them).
void everyWidth(benchmark::internal::Benchmark* bench)
{
    bench->Iterations(benchmark::IterationCount(kWidths.size()))->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(ResizeWithAnswer)->Arg(10 << 10)->Arg(1 << 20)->Apply(everyWidth);
BENCHMARK(PlainWidgetResizeFloor)->Apply(everyWidth);
BENCHMARK(AnswerLayoutFloor)->Arg(10 << 10)->Arg(1 << 20)->Apply(everyWidth);
