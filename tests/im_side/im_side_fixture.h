// What the IM-side tests that talk to the stand-in server share: the devserver on 127.0.0.1 as
// the application server, the client's singletons reset, the preferences store in a temporary
// file, a page host, and a capture of the IM side's developer log.
#pragma once

#include "common/config/server_address.h"
#include "config/config.h"
#include "config/sp_util.h"
#include "devserver/dev_server.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "http/http_util.h"
#include "utils/http/request.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/loading_view.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

// Collects the developer log ("Velmora-App") while it exists.
class DeveloperLog {
public:
    DeveloperLog()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("Velmora-App.debug=true"));
        records().clear();
        m_previous = qInstallMessageHandler(&DeveloperLog::capture);
    }
    ~DeveloperLog() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return records(); }
    QString all() const { return records().join(QLatin1Char('\n')); }

private:
    static QStringList& records()
    {
        static QStringList lines;
        return lines;
    }
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QByteArrayView(context.category) == "Velmora-App")
            records().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

class ImSideServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
        reset();
        ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
        velmora_common::SpUtil::instance().init();
        Router::instance().setPageHost(&host);
        Router::instance().addRoutes({{QStringLiteral("/home"), [] { return static_cast<QWidget*>(new QLabel); }}});
        Router::instance().offAllNamed(QStringLiteral("/home"));
        host.resize(800, 600);
        host.show();
    }
    void TearDown() override { reset(); }

    static void reset()
    {
        Router::resetInstance();
        Overlay::resetInstance();
        LoadingView::singleton().dismiss();
        Request::resetForTests();
        velmora_common::Config::resetForTests();
        velmora_common::HttpUtil::resetForTests();
        velmora_common::SpUtil::instance().resetForTests();
        LoacalStorage::resetForTests();
    }

    // Points the IM REST and call-token addresses at the devserver.
    void storeServerOverride()
    {
        const std::string base = server.baseUrl().toString().toStdString();
        velmora_common::SpUtil::instance().putObject(
            QStringLiteral("server"), Json{{"apiUrl", base}, {"authUrl", base}});
        velmora_common::HttpUtil::init();
    }

    QString toast() const
    {
        return Overlay::instance().kind() == Overlay::Kind::Toast ? Overlay::instance().text() : QString();
    }

    devserver::DevServer server;
    QTemporaryDir storage;
    QStackedWidget host;
};
