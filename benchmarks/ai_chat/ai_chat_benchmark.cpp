// The conversation controller receiving new messages: 100 arrivals on a list of 100, 1 000 and
// 10 000 messages. Flat cost per message means the list's size does not slow an arrival (time
// marks, duplicate check and the model's append are constant-time).
#include "pages/ai_chat/ai_chat_controller.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

Message benchMessage(int index)
{
    Message message;
    message.clientMsgID = QStringLiteral("bench-%1").arg(index);
    message.sessionType = 3;
    message.groupID = QStringLiteral("bench-group");
    message.sendID = QStringLiteral("bench-peer");
    message.contentType = MessageType::text;
    message.sendTime = 1'700'000'000'000LL + qint64(index) * 30'000;
    message.textElem = TextElem{QStringLiteral("第 %1 条消息").arg(index)};
    return message;
}

void ReceiveHundredMore(benchmark::State& state)
{
    const int existing = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = std::make_unique<AiChatController>();
        controller->conversationInfo.conversationID = QStringLiteral("sg_bench-group");
        controller->conversationInfo.groupID = QStringLiteral("bench-group");
        controller->scrollOffset = [] { return std::optional<int>(0); };
        for (int i = 0; i < existing; ++i)
            controller->onRecvNewMessage(benchMessage(i));
        state.ResumeTiming();
        for (int i = existing; i < existing + 100; ++i)
            controller->onRecvNewMessage(benchMessage(i));
        benchmark::DoNotOptimize(controller->messageList.rowCount());
        state.PauseTiming();
        // Set-up and tear-down of the big list stay out of the figure.
        controller.reset();
        QCoreApplication::removePostedEvents(nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(ReceiveHundredMore)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
