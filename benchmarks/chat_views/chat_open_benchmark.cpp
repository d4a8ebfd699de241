// Opening a chat as a user does, from the tap to the page's first frame with its messages: the
// real route, the real page and its controller, the real IM bridge with the stand-in core (loaded
// by name) and the stand-in server, in a 1200 x 800 window. A project chat and a friend chat of
// 10,000 and of 5 messages, beside two floors: a plain page pushed on the same router, and a
// bare QListView of as many rows.
#include "common/config/server_address.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "framework/router.h"
#include "global.h"
#include "manager/im_manager.h"
#include "manager/velmora_manager.h"
#include "pages/ai_chat/ai_chat_page.h"
#include "pages/my_friend/friend_chat/friend_chat_page.h"
#include "router/app_pages.h"
#include "utils/json.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/chat/chat_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>
#include <stdexcept>

namespace {

const QString kSelf = QStringLiteral("bench-self");

// Runs the event loop until `done` holds; throws after 20 s.
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20'000)
            throw std::runtime_error("the page did not get there in 20 s");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

template <typename T> T awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<void> { result = co_await std::move(task); };
    auto running = run();
    runUntil([&] { return result.has_value(); });
    return *result;
}

Json controlCore(const Json& command)
{
    using Control = const char* (*)(const char*);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libvelmora_core.so");
    void* core = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    void* control = core != nullptr ? dlsym(core, "VelmoraCoreTest_Control") : nullptr;
    if (control == nullptr)
        throw std::runtime_error("the stand-in core is not loaded");
    const auto answer = Json::parse(reinterpret_cast<Control>(control)(command.dump().c_str()));
    if (!answer.at("ok").get<bool>())
        throw std::runtime_error(answer.dump());
    return answer.value("result", Json());
}

// `count` texts from `sender` to the signed-in user, in `projectId` when given.
void seed(const std::string& sender, int count, const std::string& projectId)
{
    Json messages = Json::array();
    for (int i = 1; i <= count; ++i) {
        Json message{{"contentType", 101},
            {"textElem",
                {{"content", "第 " + std::to_string(i) + " 条：仓储和物流两章的数据已经补上，请大家看一下。"}}}};
        if (!projectId.empty())
            message["ex"] = Json{{"projectID", projectId}}.dump();
        messages.push_back(std::move(message));
    }
    controlCore({{"command", "recvMessages"}, {"sendID", sender}, {"messages", messages}});
}

// The client as the tests have it: the stand-in server, the signed-in demo account, the IM layer
// with its own user, and a shown window hosting the application's routes. Made once.
struct Client {
    Client()
    {
        if (!server.listen())
            throw std::runtime_error("the stand-in server does not listen");
        devserver::demo::install(server);
        ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
        if (!LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))))
            throw std::runtime_error("no local storage");
        Global::token
            = UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
                QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)};
        LoacalStorage::instance().setJSON(QStringLiteral("user_token"), Global::token->toJson());
        awaitTask(
            VelmoraManager::initSdk("http://127.0.0.1:10002", storage.path(), storage.path(), "ws://127.0.0.1:10001"));
        awaitTask(Velmora::iMManager().login(kSelf, QStringLiteral("t-") + kSelf));
        for (const int count : {5, 10'000}) {
            const std::string n = std::to_string(count);
            seed("project-peer-" + n, count, "p" + n);
            seed("friend-" + n, count, {});
            controlCore({{"command", "makeFriend"}, {"userID", "friend-" + n}});
        }
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(host);
        window.resize(1200, 800);
        window.show();
        Router::instance().setPageHost(host);
        AppPages::install();
        Router::instance().addRoutes({{QStringLiteral("/base"), [] { return static_cast<QWidget*>(new QLabel); }},
            {QStringLiteral("/plain"), [] { return static_cast<QWidget*>(new QLabel(QStringLiteral("页面"))); }}});
        Router::instance().offAllNamed(QStringLiteral("/base"));
        runUntil([] { return true; });
    }

    devserver::DevServer server;
    QTemporaryDir storage;
    QWidget window;
    QStackedWidget* host = new QStackedWidget;
};

Client& client()
{
    static std::unique_ptr<Client> made;
    if (!made) {
        made = std::make_unique<Client>();
        qAddPostRoutine([] { made.reset(); }); // its widgets go before the application
    }
    return *made;
}

// The chat's list has the rows of its first page in view and asks for nothing more.
bool listShown(const velmora_common::ChatListView* list, int expected)
{
    return list && !list->loadPending() && list->realisedRows().size() >= expected;
}

// Opens the page with `open`, waits for `shown`, grabs the window: the first frame. Then back.
void timeOpen(benchmark::State& state, const std::function<void()>& open, const std::function<bool()>& shown)
{
    Client& c = client();
    for (auto _ : state) {
        open();
        runUntil(shown);
        const QPixmap frame = c.window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        Router::instance().offAllNamed(QStringLiteral("/base"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntil([] { return true; });
        state.ResumeTiming();
    }
}

enum class Chat { project, friendChat };

// The tap on a conversation to the page's first frame with its messages.
void OpenToFirstFrame(benchmark::State& state, Chat chat)
{
    const QString n = QString::number(state.range(0));
    const int expected = std::min(5, int(state.range(0)));
    client();
    if (chat == Chat::project) {
        const ConversationInfo conversation = awaitTask(Velmora::iMManager().conversationManager.getOneConversation(
            1, QStringLiteral("project-peer-") + n, QStringLiteral("p") + n));
        timeOpen(
            state,
            [&] {
                Router::instance().toNamed(QStringLiteral("/ai_chat"),
                    {{QStringLiteral("projectId"), QStringLiteral("p") + n},
                        {QStringLiteral("conversationInfo"), QVariant::fromValue(conversation)},
                        {QStringLiteral("page"), QStringLiteral("project_notice")}});
            },
            [&] {
                auto* page = qobject_cast<AiChatPage*>(Router::instance().currentPage());
                return page && listShown(page->findChild<velmora_common::ChatListView*>(), expected);
            });
        return;
    }
    timeOpen(
        state,
        [&] {
            Router::instance().toNamed(QStringLiteral("/friend_chat"),
                {{QStringLiteral("userId"), QStringLiteral("friend-") + n},
                    {QStringLiteral("name"), QStringLiteral("周航")}, {QStringLiteral("avatar"), QString()}});
        },
        [&] {
            auto* page = qobject_cast<FriendChatPage*>(Router::instance().currentPage());
            return page && listShown(page->messageList(), expected);
        });
}
BENCHMARK_CAPTURE(OpenToFirstFrame, project_chat, Chat::project)->Arg(5)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenToFirstFrame, friend_chat, Chat::friendChat)->Arg(5)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Floor: a plain page pushed on the same router and grabbed.
void FloorPlainPage(benchmark::State& state)
{
    timeOpen(
        state, [] { Router::instance().toNamed(QStringLiteral("/plain")); },
        [] { return qobject_cast<QLabel*>(Router::instance().currentPage()) != nullptr; });
}
BENCHMARK(FloorPlainPage)->Unit(benchmark::kMillisecond);

// Floor: a bare list view of as many rows, shown in the same window and grabbed.
void FloorListView(benchmark::State& state)
{
    Client& c = client();
    QStringList rows;
    for (int i = 1; i <= state.range(0); ++i)
        rows << QStringLiteral("第 %1 条：仓储和物流两章的数据已经补上，请大家看一下。").arg(i);
    for (auto _ : state) {
        QStringListModel model(rows);
        auto* view = new QListView;
        view->setModel(&model);
        view->setUniformItemSizes(true);
        view->scrollToBottom();
        c.host->addWidget(view);
        c.host->setCurrentWidget(view);
        const QPixmap frame = c.window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(FloorListView)->Arg(5)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
