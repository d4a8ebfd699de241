// A fixture for the tests that talk to the stand-in server: the devserver on 127.0.0.1, the
// client's singletons reset and pointed at it, storage in a temporary file, a page host with the
// routes "/home" and "/login", and short WebSocket intervals.
#pragma once

#include "fast_socket_timing.h"

#include "common/config/server_address.h"
#include "devserver/dev_server.h"
#include "devserver/socket_hub.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "utils/http/request.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/loading_view.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <await.h>
#include <client_reset.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

class NetworkTest : public ::testing::Test {
protected:
    static WebsocketTiming fastTiming() { return fastSocketTiming(); }
    // For tests of pages fed by socket frames: the usual heartbeat, so that a slow pong on a loaded
    // machine does not reset the socket and lose the frames a test waits for.
    static void useQuietSocket() { WebsocketClient::resetForTests(quietSocketTiming()); }

    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
        resetClient();
        ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
        Router::instance().setPageHost(&host);
        auto page = [](const char* text) { return [text] { return static_cast<QWidget*>(new QLabel(text)); }; };
        Router::instance().addRoutes(
            {{QStringLiteral("/home"), page("home")}, {QStringLiteral("/login"), page("login")}});
        Router::instance().offAllNamed(QStringLiteral("/home")); // finishes when the route closes
        ASSERT_EQ(Router::instance().currentRoute(), QStringLiteral("/home"));
    }

    void TearDown() override { resetClient(); }

    static void resetClient() { testing_support::resetClientState(fastTiming()); }

    static void signIn(
        const QString& token = QStringLiteral("tok-123"), const QString& openid = QStringLiteral("oid-9"))
    {
        Global::token = UserTokenModel{QStringLiteral("7"), QStringLiteral("im-secret"), token, openid};
    }

    devserver::DevServer server;
    QTemporaryDir storage;
    QStackedWidget host;
};
