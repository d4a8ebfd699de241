// The assistants against the stand-in server with the demo data (the workflow service included),
// a signed-in demo user and a shown window running the real route table; helpers to read what the
// server received and what the log holds.
#pragma once

#include "../project_pages/pages_fixture.h"
#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"

#include <QDate>
#include <QFile>

// A controller that owns one workflow chat, as the panels' controllers do.
class ChatHost : public Controller {
public:
    explicit ChatHost(WorkflowChatSettings settings = {})
        : chat(new WorkflowChat(this, std::move(settings)))
    {
    }
    WorkflowChat* chat;
};

class AssistantsTest : public PagesTest {
protected:
    static constexpr const char* kChatPath = "/workflow/v1/chat-messages";

    QList<devserver::RecordedRequest> chatRequests() const { return server.requestsTo(QString::fromLatin1(kChatPath)); }
    Json lastChatBody() const { return chatRequests().last().json(); }

    // Serves the chat with `chunks`, each `delay` apart, kept open after the last one.
    void holdChat(QList<QByteArray> chunks, std::chrono::milliseconds delay = 1ms)
    {
        server.answer(
            "POST", QString::fromLatin1(kChatPath), devserver::Reply::stream(std::move(chunks), delay).withKeepOpen());
    }

    static QByteArray answerEvent(const char* id, const char* text, const char* conversation = "c1")
    {
        return devserver::streamEvent(
            {{"event", "message"}, {"conversation_id", conversation}, {"message_id", id}, {"answer", text}});
    }

    // What the application log holds so far today.
    static QByteArray todaysLog()
    {
        QFile log(QStringLiteral("logs/%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
};
