// A fixture for the shell's pages: a shown window with the router's page host, the route table
// installed, local storage in a temporary file, a fake web view, and the "router" events heard
// on the bus.
#pragma once

#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "middleware/auth_middleware.h"
#include "router/app_pages.h"
#include "utils/event_bus.h"
#include "utils/storage/loacal_storage.h"
#include "utils/web_view/embedded_web_view.h"

#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <await.h>
#include <client_reset.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
        setEmbeddedWebViewFactory([](QWidget* parent) {
            auto* view = new QWidget(parent);
            view->setObjectName(QStringLiteral("fakeWebView"));
            return view;
        });
        window.resize(1000, 700);
        testing_support::hostAppRoutes(window, host);
        eventBus().on(&listener, [this](const BusModel& message) {
            if (message.name == QStringLiteral("router"))
                routerEvents.append(message.data.value_or(QString()));
        });
    }

    void TearDown() override
    {
        reset();
        setEmbeddedWebViewFactory({});
    }

    static void reset() { testing_support::resetClientState(); }

    static void storeLogin()
    {
        LoacalStorage::instance().setJSON(QStringLiteral("user_token"),
            UserTokenModel{QStringLiteral("7"), QStringLiteral("im"), QStringLiteral("tok"), QString()}.toJson());
    }

    // The events fired so far, once the bus has delivered them.
    QStringList deliveredRouterEvents(int expected)
    {
        EXPECT_TRUE(testing_support::waitUntil([&] { return routerEvents.size() >= expected; }))
            << "delivered: " << routerEvents.join(QLatin1Char(',')).toStdString();
        return routerEvents;
    }

    QTemporaryDir storage;
    QWidget window;
    QStackedWidget* host = new QStackedWidget;
    QObject listener;
    QStringList routerEvents;
};
