// The project materials' world: the pages fixture (demo server, signed-in demo user, the route
// table in a shown window), the application WebSocket on the demo server with short intervals,
// and the file dialogs' double.
#pragma once

#include "fake_file_dialogs.h"
#include "pages_fixture.h"
#include "utils/event_bus.h"
#include "utils/socket/websocket_client.h"
#include "utils/web_view/embedded_web_view.h"

#include <QFile>

class MaterialsTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        WebsocketClient::resetForTests(fastSocket());
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        fileDialogs = &testing_support::FakeFileDialogs::install();
    }

    void TearDown() override
    {
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    static WebsocketTiming fastSocket()
    {
        WebsocketTiming timing;
        timing.reconnect = std::chrono::milliseconds(20);
        timing.checkFirstWait = std::chrono::milliseconds(1);
        timing.checkStep = std::chrono::milliseconds(1);
        return timing;
    }

    // A local file with that name and text.
    QString localFile(const QString& name, const QByteArray& text = "内容")
    {
        const QString path = storage.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // The same, and the file dialog answers it next.
    QString chooseFile(const QString& name)
    {
        const QString path = localFile(name);
        fileDialogs->answers.push_back({path});
        return path;
    }

    // The JSON bodies the server received on `path`, in order.
    QList<Json> bodies(const QString& path) const
    {
        QList<Json> list;
        for (const auto& request : server.requestsTo(path))
            list.append(request.json());
        return list;
    }

    testing_support::FakeFileDialogs* fileDialogs = nullptr;
};

// Records the bus messages of one name.
class BusRecorder {
public:
    explicit BusRecorder(QString name)
        : m_name(std::move(name))
    {
        m_subscription = eventBus().on(&m_context, [this](const BusModel& message) {
            if (message.name == m_name)
                data.append(message.data.value_or(QString()));
        });
    }
    QStringList data;

private:
    QString m_name;
    QObject m_context;
    Subscription m_subscription;
};
