// A fixture that runs the real start-up into a window against the stand-in server with its demo
// account: the IM layer with the real bridge and the stand-in core (emptied before each test),
// storage in a temporary file, the WebSocket with short intervals, and a window 1200 x 800.
#pragma once

#include "../server_access/fast_socket_timing.h"

#include "common/config/server_address.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "devserver/socket_hub.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "im_fixture.h"
#include "startup/app_startup.h"
#include "utils/http/request.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"
#include "utils/web_view/embedded_web_view.h"
#include "utils/window/window_manager.h"

#include <QTemporaryDir>
#include <QWidget>
#include <await.h>
#include <client_reset.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        devserver::demo::install(server);
        ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
        resetClient();
        im_fixture::clearCore();
        setEmbeddedWebViewFactory([](QWidget* parent) { return new QWidget(parent); });
        Overlay::instance().setNoticeDuration(60s);
        window.resize(1200, 800);
    }

    void TearDown() override
    {
        resetClient();
        setEmbeddedWebViewFactory({});
        WindowManager::instance().setMainWindow(nullptr);
    }

    static void resetClient() { testing_support::resetClientState(quietSocketTiming()); }

    QString storagePath() const { return storage.filePath(QStringLiteral("preferences.db")); }

    // The demo account's login as the sign-in stores it.
    void storeDemoLogin()
    {
        ASSERT_TRUE(LoacalStorage::instance().init(storagePath()));
        LoacalStorage::instance().setJSON(QStringLiteral("user_token"),
            UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
                QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)}
                .toJson());
    }

    // Runs the start-up into the window, which shows it with its first page.
    void startApp(AppStartup::Steps steps = {})
    {
        if (!steps.initGlobal)
            steps.initGlobal = [this] { Global::init(storagePath()); };
        steps.maximiseDelay = 1ms;
        startup = std::make_unique<AppStartup>(&window, std::move(steps));
        startup->run();
    }

    template <typename Page> Page* currentPage() const { return qobject_cast<Page*>(Router::instance().currentPage()); }

    devserver::DevServer server;
    QTemporaryDir storage;
    QWidget window;
    std::unique_ptr<AppStartup> startup;
};
