/*
 * Runs one streamed conversation from the typed question to the finished answer. sendMsg adds the
 * records and builds the body, streamChat posts it or parks it until the key lookup ends, and
 * onEvent folds each event into the shared state and tells the views what changed. A serial number
 * ties events to their request, so those of a dropped reply are ignored. Lookups are coroutines
 * that check whether the chat still exists before they touch it again.
 */
#include "components/workflow_chat/workflow_chat.h"

#include "framework/controller.h"
#include "global.h"
#include "services/assistant_api.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_reply.h"

#include <QScrollBar>
#include <utility>

namespace {

// Empty both when there is no token at all and when the field is unset.
QString tokenField(std::optional<QString> UserTokenModel::*field)
{
    return Global::token ? ((*Global::token).*field).value_or(QString()) : QString();
}

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json workflowQuery(const char* key, const QString& value)
{
    Json query = Json::object();
    query[key] = value.toStdString();
    return query;
}

} // namespace

WorkflowChat::WorkflowChat(Controller* owner, WorkflowChatSettings settings)
    : QObject(owner)
    , m_owner(owner)
    , m_settings(std::move(settings))
{
}

WorkflowChat::~WorkflowChat() = default;

QCoro::Task<void> WorkflowChat::useKeyByCode(QString code)
{
    // The chat can be destroyed while the lookup is awaited, so members are touched again only
    // after this pointer is checked.
    QPointer<WorkflowChat> self(this);
    Json entry = Json::object();
    // While this is set streamChat parks the question instead of posting it, so it must be cleared
    // before the parked one is sent below.
    m_keyComing = true;
    try {
        entry = co_await WorkflowKeyAPI::info(workflowQuery("code", code));
    } catch (const ErrorEntity&) { // shown by the client; the chat goes on without a key
    }
    if (!self)
        co_return;
    m_keyComing = false;
    const auto key = entry.is_object() ? entry.find("key") : entry.end();
    useKey(key != entry.end() && key->is_string() ? QString::fromStdString(key->get<std::string>()) : QString());
    // The question is taken out of the member first, because streamChat begins with abortReply,
    // which discards a question still waiting there.
    if (std::optional<Json> question = std::exchange(m_waitingForKey, std::nullopt))
        streamChat(std::move(*question));
}

void WorkflowChat::useKey(const QString& key)
{
    m_key = key;
}

// Built anew for each request, so a changed key or sign-in takes effect with the next one.
HeaderList WorkflowChat::headers() const
{
    return {
        {"Content-Type", "application/json"},
        {"Accept", "text/event-stream"},
        {"Authorization", tokenField(&UserTokenModel::token).toUtf8()},
        {"Token", m_key.isEmpty() ? QByteArray() : "Bearer " + m_key.toUtf8()},
        {"open-id", tokenField(&UserTokenModel::openid).toUtf8()},
    };
}

void WorkflowChat::reset(bool keepConversation)
{
    // Done before the state is emptied, so that late events of the old reply cannot fill it again.
    abortReply();
    m_state.clear();
    if (!keepConversation)
        m_state.conversationId.clear();
    suggestedQuestions.clear();
    input.set(QString());
    refresh();
}

void WorkflowChat::showRecord(const WorkflowRecord& record, bool replaceLast)
{
    // Only the content is replaced; the record's other fields stay. With no records yet, the
    // record is appended instead.
    if (replaceLast && !m_state.messages.isEmpty()) {
        m_state.messages.last().content = record.content;
        emit recordChanged(int(m_state.messages.size() - 1));
    } else {
        m_state.append(record);
    }
    refreshPieces();
}

Json WorkflowChat::requestBody(const QString& query) const
{
    Json body{{"user", tokenField(&UserTokenModel::userId).toStdString()}, {"query", query.toStdString()},
        {"response_mode", "streaming"}, {"inputs", m_settings.inputs ? m_settings.inputs() : Json::object()},
        {"files", Json::array()}};
    // Left out until an id is known, so a first question goes without it.
    if (!m_state.conversationId.isEmpty())
        body["conversation_id"] = m_state.conversationId.toStdString();
    return body;
}

void WorkflowChat::sendMsg()
{
    const QString text = input();
    if (text.trimmed().isEmpty())
        return;
    emit focusReleased();
    m_state.append({QStringLiteral("user"), QStringLiteral("1"), text});
    // An empty answer record, so that the list has a row for the reply before its first piece
    // arrives.
    m_state.append({QStringLiteral("system"), QStringLiteral("0"), QString()});
    scrollToBottom();
    refresh();
    Json body = requestBody(text);
    // The question stays out of the log: only its length and whether a conversation goes on.
    logger::debug(QStringLiteral("发送问题: %1 个字符%2")
                      .arg(text.size())
                      .arg(m_state.conversationId.isEmpty() ? QString() : QStringLiteral("，续接会话")));
    m_state.isLoading = true;
    streamChat(std::move(body));
    input.set(QString());
    refresh();
}

// Each call replaces whatever was running or waiting. Loading is set after abortReply because that
// call may switch it off.
void WorkflowChat::streamChat(Json body)
{
    abortReply();
    m_state.isLoading = true;
    m_state.markTaken = false;
    refresh();
    // Loading stays on while the question is parked; useKeyByCode calls this method again with it
    // once the lookup ends, with or without a key.
    if (m_keyComing) {
        m_waitingForKey = std::move(body);
        return;
    }
    logger::debug(QStringLiteral("开始流式请求"));
    RequestOptions options;
    options.headers = headers();
    // The event handler keeps its own copy of this number. If reply 5 is running, abortReply
    // raises the serial to 6 and this line to 7, so an event still tagged 5 no longer matches and
    // is dropped.
    const quint64 reply = ++m_replySerial;
    m_replyOpened = false;
    m_reply = Request::instance().postStream(
        QString::fromLatin1(kChatPath), std::move(options), body, StreamFormat::Workflow, this);
    // Tells endReply's log line whether a failure came before or after the stream opened.
    connect(m_reply, &StreamReply::opened, this, [this] { m_replyOpened = true; });
    connect(m_reply, &StreamReply::eventReceived, this, [this, reply](const Json& event) { onEvent(event, reply); });
    connect(m_reply, &StreamReply::finished, this, [this] { endReply(QStringLiteral("流结束")); });
    connect(m_reply, &StreamReply::failed, this, [this](const ErrorEntity& error) {
        endReply((m_replyOpened ? QStringLiteral("流错误: ") : QStringLiteral("流请求失败: ")) + error.toString());
    });
}

void WorkflowChat::onEvent(const Json& event, quint64 reply)
{
    if (reply != m_replySerial)
        return;
    // The state is moved into apply and handed back in the result, so it must be stored again
    // before anything reads m_state.
    auto applied = workflow_events::apply(std::move(m_state), event, m_settings.placement, m_settings.pieceMark);
    m_state = std::move(applied.state);
    const workflow_events::Effect& effect = applied.effect;
    if (!effect.failure.isEmpty())
        logger::debug(log_mask::text(effect.failure.toUtf8()));
    // A piece for an existing record goes out as the piece alone, which spares the list a rebuild.
    // A piece that started a record needs the list refreshed, as there is no row to append to yet.
    if (effect.grewAnswer && !effect.newRecord) {
        emit answerGrew(effect.index, effect.piece);
        scrollToBottom();
        if (!m_settings.wholePageRefresh && m_owner)
            m_owner->update({QStringLiteral("footer")});
    } else if (effect.grewAnswer) {
        scrollToBottom();
        if (m_settings.wholePageRefresh)
            refreshPieces();
        else
            refresh();
    } else if (effect.changed) {
        refresh();
    }
    // Emitted last, so that listeners find the state already updated.
    if (effect.marked)
        emit markedPiece();
}

// Common end for finished and failed replies. It runs inside a signal of the reply, so the object
// is released with deleteLater rather than deleted at once.
void WorkflowChat::endReply(const QString& logLine)
{
    logger::debug(log_mask::text(logLine.toUtf8()));
    if (m_reply)
        m_reply->deleteLater();
    m_reply = nullptr;
    m_state.isLoading = false;
    refresh();
}

void WorkflowChat::abortReply()
{
    // Raised even when no reply is running, so events of any earlier request stop matching.
    ++m_replySerial;
    // A parked question has no reply object, so its loading flag has to be ended here, before the
    // early return below.
    if (m_waitingForKey) {
        m_waitingForKey.reset();
        m_state.isLoading = false;
    }
    if (!m_reply)
        return;
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
    m_state.isLoading = false;
}

QCoro::Task<QString> WorkflowChat::loadSuggestedQuestions()
{
    QPointer<WorkflowChat> self(this);
    QString failure;
    QString opening;
    try {
        const Json reply = co_await WorkflowKeyAPI::workflowParameters(
            headers(), workflowQuery("user", tokenField(&UserTokenModel::userId)));
        const auto list = reply.is_object() ? reply.find("suggested_questions") : reply.end();
        if (list == reply.end())
            throw std::runtime_error("请求失败: " + reply.dump());
        QStringList questions;
        // Collected in a local list first: an entry that is not a string throws, and the earlier
        // suggestions then stay as they were.
        for (const Json& question : *list)
            questions << QString::fromStdString(question.get<std::string>());
        const auto statement = reply.find("opening_statement");
        if (statement != reply.end() && statement->is_string())
            opening = QString::fromStdString(statement->get<std::string>());
        // If the chat is gone, the caller still gets the opening statement and no member is
        // touched.
        if (!self)
            co_return opening;
        suggestedQuestions = questions;
        if (m_owner)
            m_owner->update({QStringLiteral("counter")});
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        co_return opening;
    // From here on only locals are used, since the chat may have been destroyed during the
    // request.
    logger::debug(QStringLiteral("HTTP请求错误: ") + log_mask::text(failure.toUtf8()));
    throw ErrorEntity(-1, QStringLiteral("网络请求异常: ") + failure);
}

void WorkflowChat::follow(QScrollBar* list)
{
    m_scroll.follow(list);
}

void WorkflowChat::scrollToBottom()
{
    m_scroll.setUserScrolled(false); // these chats follow the end whatever the user scrolled
    m_scroll.scrollToBottom();
}

void WorkflowChat::refresh()
{
    // The owner is a guarded pointer that turns null when the controller is destroyed.
    if (!m_owner)
        return;
    if (m_settings.wholePageRefresh)
        m_owner->update();
    else
        m_owner->update({QStringLiteral("counter"), QStringLiteral("footer")});
}

// Updates the list part alone, even where refresh would redraw the whole page.
void WorkflowChat::refreshPieces()
{
    if (m_owner)
        m_owner->update({QStringLiteral("counter")});
}
