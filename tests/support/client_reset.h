// Puts the client's process-wide state back as a fresh start has it: routes, registered
// controllers, the overlay and busy view, the HTTP client, the application socket, the local store
// and the signed-in token; and hosts the application's routes in a test window. For tests linked
// with the application.
#pragma once

#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "router/app_pages.h"
#include "utils/http/request.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/loading_view.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace testing_support {

// The socket client is dropped: the next use connects afresh, with `socketTiming`, to the server
// address of then.
inline void resetClientState(const WebsocketTiming& socketTiming = {})
{
    WebsocketClient::resetForTests(socketTiming);
    Request::resetForTests();
    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
    LoadingView::singleton().dismiss();
    LoacalStorage::resetForTests();
    Global::token = UserTokenModel{};
    Global::isPersonalAccount = false;
    Global::forgetMemoryOnlyValues();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows `window` filled by `host` and makes `host` the router's page host.
inline void showPageHost(QWidget& window, QStackedWidget* host)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    window.show();
    Router::instance().setPageHost(host);
}

// The page host with the application's route table, as the main window has it.
inline void hostAppRoutes(QWidget& window, QStackedWidget* host)
{
    showPageHost(window, host);
    AppPages::install();
}

} // namespace testing_support
