// The client started as the demo starts it, in one process: the stand-in server with the demo
// data on a free loopback port, the stand-in IM core with the demo seed, the demo account signed
// in, and the main window open on "/app_main". Shared by the page gallery and the walk.
#pragma once

#include "devserver/dev_server.h"
#include "im_requests.h"

#include <QApplication>
#include <QSize>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

namespace demo_client {

// The environment a fresh start of the demo has, inside the private home folder `home`. Runs
// before the QApplication is built: offscreen unless a display is given, a Chinese locale when
// the machine has none, the demo seed for the IM core.
void prepareEnvironment(const QString& home);

// Runs the event loop until `done` holds (true) or the time is up (false).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
// Runs the event loop for `time`.
void pause(std::chrono::milliseconds time);

// The started client's requests not answered yet (none without one): HTTP requests (its own
// client's, and those of the managers of the application and of its window: pictures, the IM
// layer's), but for streamed answers the demo server keeps open as channels, and requests to the
// IM worker.
int requestsOnTheirWay();

// Ends a run once the client is torn down: runs the deletions it left queued (no event loop runs
// them any more), then destroys the application, which releases the web engine's profile.
void endRun(std::unique_ptr<QApplication> application);

class DemoClient {
public:
    explicit DemoClient(QString home);
    // Drops the router, the registry and the overlay while the window still exists.
    ~DemoClient();
    DemoClient(const DemoClient&) = delete;
    DemoClient& operator=(const DemoClient&) = delete;

    // Starts the server and the client in a window of `size` (never maximised); false and
    // `error` set when the server, the local store or the main window fails. A late IM sign-in
    // is only told on stderr.
    bool start(QSize size, QString* error);

    QWidget& window() { return m_window; }
    QString serverUrl() const { return m_server.baseUrl().toString(); }
    int requestsOnTheirWay() const;

private:
    QString m_home;
    devserver::DevServer m_server;
    QWidget m_window;
    ImRequestRelay m_imRequests;
};

} // namespace demo_client
