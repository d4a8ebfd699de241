// The report chat on the demo server: its controller registered and bound to chapter "31" of
// report 501, the socket open and its report-chat frames relayed on the bus as the workspace's
// socket router relays them, and helpers for bodies and pushed events.
#pragma once

#include "report_fixture.h"

#include "components/file_write/chat/chat_view_controller.h"
#include "components/file_write/chat/report_chat_config.h"
#include "utils/socket/websocket_client.h"
#include "utils/web_view/embedded_web_view.h"

#include "requests_sent.h"

class ReportChatTest : public ReportTest {
protected:
    static constexpr auto kChatPath = "/im-p/api/v1/project/report/report_chat_or_expert";

    void SetUp() override
    {
        ReportTest::SetUp();
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        WebsocketClient::instance().onAny(&relay, [](const QString& event, const Json& data) {
            if (event == QLatin1String("thread_report_chat_or_expert"))
                eventBus().fire(BusModel{QStringLiteral("onThreadReportChatOrExpert"), jsonText(data)});
            else if (event == QLatin1String("thread_auto_write_report"))
                eventBus().fire(BusModel{QStringLiteral("thread_auto_write_report"), jsonText(data)});
        });
        ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    }

    void TearDown() override
    {
        WebsocketClient::instance().offAny(&relay);
        Registry::instance().remove<filewrite::ChatViewController>();
        setEmbeddedWebViewFactory({});
        ReportTest::TearDown();
    }

    // The controller bound to `chapter` once its experts and models have arrived.
    filewrite::ChatViewController& openChat(const QString& chapter = QStringLiteral("31"))
    {
        chat = Registry::instance().put(std::make_unique<filewrite::ChatViewController>());
        ReportTaskModel task;
        task.id = chapter;
        task.question = QStringLiteral("1.1 项目背景");
        chat->bind(task, QString::fromLatin1(kProject), QString::fromLatin1(kReport), 300, 500);
        chat->overlayHost = &host;
        EXPECT_TRUE(testing_support::waitUntil([this] {
            return !chat->expertList.empty()
                && !server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/model")).isEmpty()
                && !server.requestsTo(QStringLiteral("/im-p/api/v1/project/info")).isEmpty();
        }));
        EXPECT_TRUE(testing_support::requestsAnswered());
        return *chat;
    }

    // The chapter's history, loaded.
    void loadHistory()
    {
        testing_support::await(chat->getReportChatList());
        server.clearRequests();
    }

    Json chatBody(int at = 0)
    {
        const auto posts = server.requestsTo(QString::fromLatin1(kChatPath));
        return at < posts.size() ? Json::parse(posts[at].body.toStdString()) : Json();
    }

    // Fires a pushed event and lets the bus deliver it.
    static void push(Json event)
    {
        eventBus().fire(BusModel{QStringLiteral("onThreadReportChatOrExpert"), jsonText(Json{{"data", event}})});
        testing_support::deliverQueued();
    }

    // The body of the send at `at`, once the server has it.
    Json sentBody(int at = 0)
    {
        EXPECT_TRUE(received(QString::fromLatin1(kChatPath), at + 1));
        return chatBody(at);
    }

    const Json& message(int index) const { return chat->engine().messages().at(index); }
    QString text(int index) const
    {
        return QString::fromStdString(message(index)["content"].value("content", std::string()));
    }

    QObject relay;
    QPointer<filewrite::ChatViewController> chat;
};
