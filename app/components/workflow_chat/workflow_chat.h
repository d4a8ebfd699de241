// One chat with the AI workflow service: the records, the loading flag, the conversation, the
// per-use key held only in the request headers, the input and the suggested questions; sends a
// question, reads its streamed reply and applies each event. Owned by its panel's or page's
// controller, which the chat tells of every change through Controller::update. A reply dies with
// its chat or with reset(); nothing of an aborted reply reaches the records.
#pragma once

#include "components/chat_engine/scroll_follower.h"
#include "components/workflow_chat/workflow_events.h"
#include "framework/rx.h"
#include "utils/http/error_entity.h"
#include "utils/http/request_options.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class Controller;
class QScrollBar;
class StreamReply;

struct WorkflowChatSettings {
    // The request body's "inputs" at the moment of sending.
    std::function<Json()> inputs;
    // Starts, ends and failures refresh the whole page, else "counter" and "footer". A piece that
    // grows an answer reaches the list as answerGrew alone (and "footer" when the page is not
    // refreshed whole), so it costs what it adds; one that starts an answer refreshes as a change.
    bool wholePageRefresh = false;
    answer_merge::Placement placement = answer_merge::Placement::PendingFirst;
    // An answer piece holding this text is a signal, not text: the first one of a reply removes
    // the last record and emits markedPiece(); later ones of the same reply are dropped.
    QString pieceMark;
};

class WorkflowChat : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kChatPath = "/workflow/v1/chat-messages";

    WorkflowChat(Controller* owner, WorkflowChatSettings settings);
    ~WorkflowChat() override;

    const QList<WorkflowRecord>& messages() const { return m_state.messages; }
    bool isLoading() const { return m_state.isLoading; }
    const QString& conversationId() const { return m_state.conversationId; }

    // The input field's text.
    Rx<QString> input;
    QStringList suggestedQuestions;

    // Looks the key up by its code (a failed lookup gives no key; the server's message was shown)
    // and builds the headers with it. A question asked meanwhile waits for the key and goes then:
    // the service answers a question without its key with 401, which signs the user out.
    QCoro::Task<void> useKeyByCode(QString code);
    // Builds the headers with `key`; an empty key leaves "Token" empty.
    void useKey(const QString& key);
    HeaderList headers() const;

    // Drops the reply, the records and the input; the conversation goes too unless kept.
    void reset(bool keepConversation);
    void setConversationId(const QString& id) { m_state.conversationId = id; }
    // A record shown as it stands (greetings); `replaceLast` puts it in place of the last record.
    void showRecord(const WorkflowRecord& record, bool replaceLast = false);

    // Sends the input as the next question (nothing for a blank input).
    void sendMsg();
    // Posts one chat request and applies its reply; a running reply is dropped first.
    void streamChat(Json body);
    // The request body for `query` with the settings' inputs and, once known, the conversation.
    Json requestBody(const QString& query) const;
    // Stops the running reply: nothing of it arrives any more and loading ends.
    void abortReply();

    // The suggested questions of GET "/workflow/v1/parameters"; gives the service's opening
    // statement (empty when it has none); throws "网络请求异常: ..." when they cannot be had.
    QCoro::Task<QString> loadSuggestedQuestions();

    // The message list the chat keeps at its end.
    void follow(QScrollBar* list);
    // Asks for the end of the list (500 ms throttle), always following.
    void scrollToBottom();

signals:
    // The record at `index` changed (a greeting typed on); the list redraws that row alone.
    void recordChanged(int index);
    // `piece` was appended to the answer at `index`; the list appends it to that row alone.
    void answerGrew(int index, const QString& piece);
    void focusReleased();
    // The reply's first piece holding the settings' mark arrived.
    void markedPiece();

private:
    void onEvent(const Json& event, quint64 reply);
    void endReply(const QString& logLine);
    void refresh();
    void refreshPieces();

    QPointer<Controller> m_owner;
    WorkflowChatSettings m_settings;
    WorkflowState m_state;
    QString m_key;
    StreamReply* m_reply = nullptr;
    quint64 m_replySerial = 0;
    bool m_replyOpened = false;
    bool m_keyComing = false; // useKeyByCode's lookup is on its way
    std::optional<Json> m_waitingForKey; // the question asked before the key came
    ScrollFollower m_scroll;
};
