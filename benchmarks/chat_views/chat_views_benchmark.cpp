// The message list alone and the message row: the list of 1,000 and 10,000 mixed messages at
// 1200 x 800 to its first frame, scrolling one page (counter: rows built), and one row's build
// and layout per kind. Opening stays about flat when only the rows in view are built. What a user
// waits for, the whole page from the tap, is chat_open_benchmark's OpenToFirstFrame.
#include "widgets/chat/chat_item_view.h"
#include "widgets/chat/chat_list_view.h"
#include "widgets/chat/chat_message_model.h"

#include <QApplication>
#include <QLayout>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>

using velmora_common::ChatItemView;
using velmora_common::ChatItemViewInputs;
using velmora_common::ChatListView;
using velmora_common::ChatMessageModel;

namespace {

const QString kBenchSelf = QStringLiteral("bench-self");
// Nothing listens here: picture and video thumbnails fail to load without waiting.
const QString kBenchMedia = QStringLiteral("http://127.0.0.1:9/");

// The kinds a conversation mixes, in the order the per-kind benchmark names them.
const qint64 kBenchKinds[] = {MessageType::text, MessageType::picture, MessageType::voice, MessageType::video,
    MessageType::file, MessageType::atText, MessageType::memberInvitedNotification};

Message benchMessage(int index, qint64 kind)
{
    Message message;
    message.clientMsgID = QStringLiteral("bench-%1").arg(index);
    message.sessionType = 3;
    message.groupID = QStringLiteral("bench-group");
    message.sendID = index % 3 == 0 ? kBenchSelf : QStringLiteral("bench-peer");
    message.senderNickname = QStringLiteral("周航");
    message.contentType = kind;
    message.sendTime = 1'700'000'000'000LL + qint64(index) * 30'000;
    message.status = 2;
    switch (kind) {
    case MessageType::text:
        message.textElem = TextElem{
            QStringLiteral("第 %1 条：仓储和物流两章的数据已经补上，请大家看一下是否还有遗漏的部分。").arg(index)};
        break;
    case MessageType::picture: {
        PictureInfo info;
        info.url = kBenchMedia + QStringLiteral("chart.png");
        info.width = 640;
        info.height = 480;
        message.pictureElem = PictureElem{QString(), info, info, info};
        break;
    }
    case MessageType::voice:
        message.soundElem = SoundElem{};
        message.soundElem->sourceUrl = kBenchMedia + QStringLiteral("voice.wav");
        message.soundElem->duration = 3 + index % 50;
        break;
    case MessageType::video:
        message.videoElem = VideoElem{};
        message.videoElem->videoUrl = kBenchMedia + QStringLiteral("clip.mp4");
        message.videoElem->snapshotUrl = kBenchMedia + QStringLiteral("cover.jpg");
        message.videoElem->snapshotWidth = 320;
        message.videoElem->snapshotHeight = 180;
        message.videoElem->duration = 12;
        break;
    case MessageType::file:
        message.fileElem = FileElem{};
        message.fileElem->sourceUrl = kBenchMedia + QStringLiteral("plan.pdf");
        message.fileElem->fileName = QStringLiteral("供应链方案（第 %1 版）.pdf").arg(index);
        message.fileElem->fileSize = 11303 + index;
        break;
    case MessageType::atText:
        message.atTextElem = AtTextElem{};
        message.atTextElem->text = QStringLiteral("@bench-self 库存周转的数据需要你确认一下");
        message.atTextElem->atUserList = QStringList{kBenchSelf};
        break;
    default:
        message.notificationElem = NotificationElem{};
        message.notificationElem->detail = QStringLiteral(
            R"({"opUser":{"userID":"bench-peer","nickname":"周航"},"invitedUserList":[{"userID":"u2","nickname":"王磊"}]})");
        break;
    }
    return message;
}

// Oldest first, as the page keeps them: mostly text, each other kind now and then.
QList<Message> mixedConversation(int count)
{
    QList<Message> messages;
    messages.reserve(count);
    for (int i = 0; i < count; ++i)
        messages.append(
            benchMessage(i, i % 3 == 0 ? kBenchKinds[(i / 3) % std::size(kBenchKinds)] : MessageType::text));
    return messages;
}

QWidget* benchRow(const Message& message, int)
{
    ChatItemViewInputs inputs;
    inputs.message = message;
    inputs.selfUserID = kBenchSelf;
    inputs.showPeerNickname = true;
    return new ChatItemView(std::move(inputs));
}

QCoro::Task<bool> noOlderPage()
{
    co_return false;
}

std::unique_ptr<ChatListView> openList(ChatMessageModel& model)
{
    auto list = std::make_unique<ChatListView>(
        &model, benchRow, [] { return noOlderPage(); }, [] {});
    list->resize(1200, 800);
    list->show();
    return list;
}

void ListOpenToFirstFrame(benchmark::State& state)
{
    const QList<Message> messages = mixedConversation(int(state.range(0)));
    int built = 0;
    for (auto _ : state) {
        ChatMessageModel model;
        model.reset(messages);
        auto list = openList(model);
        const QPixmap frame = list->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        built = list->rowsBuilt();
        state.PauseTiming();
        list.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["built"] = built;
}
BENCHMARK(ListOpenToFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ScrollOnePage(benchmark::State& state)
{
    ChatMessageModel model;
    model.reset(mixedConversation(int(state.range(0))));
    auto list = openList(model);
    QApplication::processEvents();
    int built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->setOffset(0);
        QApplication::processEvents();
        const int before = list->rowsBuilt();
        state.ResumeTiming();
        list->setOffset(800);
        const QPixmap frame = list->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        built = list->rowsBuilt() - before;
    }
    state.counters["built"] = built;
}
BENCHMARK(ScrollOnePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One row built and laid out at the list's width, per kind (the order of kBenchKinds).
void RowLayoutPerKind(benchmark::State& state)
{
    const qint64 kind = kBenchKinds[state.range(0)];
    const Message message = benchMessage(1, kind);
    state.SetLabel(std::to_string(kind));
    for (auto _ : state) {
        std::unique_ptr<QWidget> row(benchRow(message, 0));
        const int height = row->hasHeightForWidth() ? row->heightForWidth(1200) : row->sizeHint().height();
        row->resize(1200, height);
        row->layout()->activate();
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(RowLayoutPerKind)->DenseRange(0, int(std::size(kBenchKinds)) - 1)->Unit(benchmark::kMicrosecond);

} // namespace
