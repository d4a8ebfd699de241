// ChatEngine: the list, the reply's application, history, branches and edits.
#include "components/chat_engine/chat_engine.h"

#include "components/chat_engine/unsent_questions.h"
#include "framework/one_shot_timer.h"
#include "global.h"
#include "utils/event_bus.h"
#include "utils/http/error_entity.h"
#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_reply.h"

#include <QMetaMethod>

namespace {

// Any JSON value as the text a conversation id is compared with.
QString engineIdText(const Json& value)
{
    // Strings are taken without the quotes dump() would add, so "42" and the number 42 both become
    // 42 and compare equal.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// Reads the login record once per call; a missing record, token or open id yields an empty header
// value rather than a missing header.
HeaderList engineStreamHeaders()
{
    const UserTokenModel token = Global::token.value_or(UserTokenModel{});
    return {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"},
        {"Authorization", token.token.value_or(QString()).toUtf8()},
        {"open-id", token.openid.value_or(QString()).toUtf8()}};
}

// The text sits two levels down, in content.content; a missing or differently typed level gives an
// empty string.
QString questionText(const Json& message)
{
    const Json& content = message.value("content", Json::object());
    const Json& text = content.is_object() ? content.value("content", Json()) : Json();
    return text.is_string() ? QString::fromStdString(text.get<std::string>()) : QString();
}

} // namespace

ChatEngine::ChatEngine(ChatEngineConfig config, QObject* parent)
    : QObject(parent)
    , streamHeaders(engineStreamHeaders())
    , m_config(std::move(config))
    , m_messages(m_config.storage)
    , m_scroll(this)
{
    // Without a bus event name the engine does not subscribe, so pushed events reach it only
    // through direct calls.
    if (m_config.socketBusEvent.isEmpty())
        return;
    m_busSubscription = eventBus().on(this, [this](const BusModel& message) {
        if (message.name != m_config.socketBusEvent)
            return;
        if (const auto data = message.json())
            applySocketData(*data);
    });
}

ChatEngine::~ChatEngine()
{
    // The bus handler captures `this`, so it must not be called once the engine is gone.
    m_busSubscription.cancel();
}

void ChatEngine::setMessages(std::vector<Json> messages)
{
    // Has to come before the replacement: stopping the reply may still edit the answer at
    // m_state.answerIndex, an index that is only meaningful in the old list.
    abortReply();
    m_messages.replace(std::move(messages));
    refresh();
}

void ChatEngine::appendMessage(Json message)
{
    m_messages.append(std::move(message));
    refresh();
}

QCoro::Task<void> ChatEngine::getHistoryList()
{
    // Copied before the list is cleared, as this is what goes back if the loader throws. With no
    // loader configured the list simply stays empty.
    std::vector<Json> shown = m_messages.all();
    setMessages({});
    if (!m_config.loadHistory)
        co_return;
    QPointer<ChatEngine> self(this);
    std::vector<Json> list;
    bool loaded = true;
    try {
        list = co_await m_config.loadHistory(*this);
    } catch (const std::exception&) { // a loader that throws keeps what was shown
        list = std::move(shown);
        loaded = false;
    }
    // The engine may have been destroyed while the loader ran; members may be touched only after
    // this test.
    if (!self)
        co_return;
    // Only a freshly loaded list gets the kept questions added. After a failure the old list
    // returns as it was, including failed exchanges it already showed.
    if (loaded)
        setHistory(std::move(list));
    else
        setMessages(std::move(list));
    m_scroll.scrollToBottom();
}

void ChatEngine::setHistory(std::vector<Json> messages)
{
    setMessages(std::move(messages));
    restoreUnsent();
}

QString ChatEngine::unsentKey() const
{
    return unsent_questions::key(m_config.streamPath, projectId, sessionId);
}

void ChatEngine::keepUnsent(int questionIndex, const QString& text, const QString& ex, const QString& after)
{
    // The key is remembered because it is built from projectId and sessionId, which can change
    // before the reply ends; refuseUnsent and dropUnsent must still find the same record. The id
    // is also written into the question's content, which is how indexOfUnsent finds the message
    // later.
    m_unsentKey = unsentKey();
    m_unsentId = unsent_questions::add(m_unsentKey, text, ex, after);
    m_messages.setContentField(questionIndex, "unsent_id", m_unsentId.toStdString());
}

void ChatEngine::refuseUnsent()
{
    // The record stays in the store, only marked, and the key is kept, so a later dropUnsent can
    // still remove it.
    if (!m_unsentKey.isEmpty())
        unsent_questions::markRefused(m_unsentKey, m_unsentId);
}

void ChatEngine::dropUnsent()
{
    if (m_unsentKey.isEmpty())
        return;
    unsent_questions::remove(m_unsentKey, m_unsentId);
    // Clearing the key turns further calls into no-ops, which matters because applyResult calls
    // this for each mutation that is not a failure.
    m_unsentKey.clear();
}

QString ChatEngine::unsentIdOf(int index) const
{
    if (!m_messages.contains(index))
        return {};
    const Json& content = m_messages.at(index).value("content", Json::object());
    const Json& id = content.is_object() ? content.value("unsent_id", Json()) : Json();
    return id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString();
}

int ChatEngine::indexOfUnsent(const QString& id) const
{
    // Messages without a kept record read as an empty id, so an empty `id` must not match or the
    // first ordinary message would be returned.
    for (int index = 0; index < m_messages.size(); ++index)
        if (!id.isEmpty() && unsentIdOf(index) == id)
            return index;
    return -1;
}

void ChatEngine::dropUnsentOf(int questionIndex)
{
    const QString id = unsentIdOf(questionIndex);
    // Uses the current conversation's key, not m_unsentKey, which belongs to the running reply's
    // question and may be empty or name another record.
    if (!id.isEmpty())
        unsent_questions::remove(unsentKey(), id);
}

void ChatEngine::restoreUnsent()
{
    // A question the server recorded before its answer was lost is in the history already.
    std::vector<unsent_questions::HistoryEntry> history;
    for (const Json& message : m_messages.all()) {
        const bool question = message.is_object() && message.value("role", Json()) == "user";
        // Each message gives one entry, even a non-object, so the entries keep the list's order
        // and length. Text is filled in only for user messages.
        history.push_back({message.is_object() ? engineIdText(message.value("id", Json())) : QString(), question,
            question ? questionText(message) : QString()});
    }
    const std::vector<unsent_questions::Question> kept = unsent_questions::restore(unsentKey(), history);
    if (kept.empty())
        return;
    for (const unsent_questions::Question& record : kept) {
        Json question = MessageStore::question(record.text);
        // "[]" stands for an empty attachment list, so the question then gets no `ex` field from
        // the record.
        if (record.ex != QLatin1String("[]"))
            question["ex"] = record.ex.toStdString();
        Json answer = MessageStore::placeholder();
        // Overwrites the placeholder's content with an error, so the restored exchange shows as
        // failed and not as still being answered.
        answer["content"] = Json{{"content", kUnsentAnswerText.toStdString()}, {"type", "error"}};
        m_messages.append(std::move(question));
        // Must run between the two appends: size() - 1 is the question's index only until the
        // answer is added.
        m_messages.setContentField(m_messages.size() - 1, "unsent_id", record.id.toStdString());
        m_messages.append(std::move(answer));
    }
    refresh();
}

QCoro::Task<void> ChatEngine::switchHistoryList(QString path)
{
    if (!m_config.switchBranch)
        co_return;
    // Done before loading, so the running reply is stopped even when the loader then throws and
    // the shown branch stays.
    abortReply();
    QPointer<ChatEngine> self(this);
    std::vector<Json> list;
    try {
        list = co_await m_config.switchBranch(*this, path);
    } catch (const std::exception&) { // a loader that throws keeps the branch shown
        co_return;
    }
    if (!self)
        co_return;
    setMessages(std::move(list));
    if (m_config.scrollAfterSwitch)
        m_scroll.scrollToBottom();
}

void ChatEngine::changeEdit(int index, bool on)
{
    if (!m_messages.contains(index))
        return;
    if (on) {
        const Json& content = m_messages.at(index).value("content", Json::object());
        const Json& text = content.is_object() ? content.value("content", Json()) : Json();
        // There is one editOriginal for the whole engine, so edits must be left on the same index
        // they were entered on, before another question enters edit mode.
        editOriginal = text.is_string() ? QString::fromStdString(text.get<std::string>()) : QString();
        editText = editOriginal;
    } else {
        // Leaving edit mode puts the saved text back, undoing what changeContent wrote into the
        // store meanwhile.
        m_messages.setContentField(index, "content", editOriginal);
    }
    m_messages.setField(index, "edit", on);
    refresh();
}

void ChatEngine::changeContent(int index, const QString& text)
{
    // The store is updated at once, with no `changed` signal from here; changeEdit can still
    // restore editOriginal.
    m_messages.setContentField(index, "content", text);
    editText = text;
}

void ChatEngine::setContentText(int index, const QString& text)
{
    if (!m_messages.contains(index))
        return;
    m_messages.setContentField(index, "content", text);
    // Names only this message's view; an empty list would rebuild the whole chat.
    refresh({m_config.rebuildId(index)});
}

void ChatEngine::abortReply()
{
    ++m_replySerial;
    // With no kind set, applyPushedEvent drops socket events that arrive later. No `changed` is
    // emitted here, so callers refresh when the views must follow.
    m_replyKind = ReplyKind::None;
    if (m_stream) {
        m_stream->abort();
        // Deleted later, not at once, because onChunk can reach this while handling data from that
        // very stream.
        m_stream->deleteLater();
        m_stream = nullptr;
    }
    stopAnswering();
}

void ChatEngine::stopAnswering()
{
    // Tested before the flags drop, so a repeated call leaves the store alone.
    if (m_isAnswering && !m_state.pieceEmptiesKey.empty())
        m_messages.removeEmptyContentField(m_state.answerIndex, m_state.pieceEmptiesKey);
    m_isAnswering = false;
    m_isWaiting = false;
}

void ChatEngine::endBusy()
{
    // The reply kind and the stream are left untouched, so later pieces still reach the list while
    // the chat is no longer busy.
    stopAnswering();
    refresh();
}

void ChatEngine::applySocketData(const Json& frameData)
{
    if (!frameData.is_object())
        return;
    const auto event = frameData.find("data");
    if (event == frameData.end() || !event->is_object())
        return;
    // A conversation id may arrive as a number: 42 is compared as "42" with sessionId. A missing
    // key reads as empty text and so cannot match a conversation that has an id.
    if (engineIdText(event->value(m_config.replyKey, Json())) != sessionId)
        return;
    if (m_config.socketEventFilter && !m_config.socketEventFilter(*this, *event))
        return;
    applyPushedEvent(*event);
}

void ChatEngine::pushExchange(Json question)
{
    m_messages.append(std::move(question));
    // The question goes in first and its placeholder directly after it, then the reply starts on a
    // list that already holds both.
    m_messages.append(MessageStore::placeholder());
    startReply(ReplyKind::Socket, m_config.socketPieceMode);
    m_scroll.setUserScrolled(false);
    m_scroll.scrollToBottom();
}

void ChatEngine::applyPushedEvent(const Json& event)
{
    if (m_replyKind != ReplyKind::Socket)
        return; // no reply of this list is waiting for the socket
    m_frameHeard = true;
    // Has to be read before the event is applied, which moves m_state away and may overwrite the
    // text in the store. Comparing the two readings shows whether this very event replaced the
    // thinking text.
    const bool unanswered = answerTextView() == chat_stream::kThinkingText;
    applyResult(chat_stream::applyEvent(std::move(m_state), event), true);
    // Ends only the busy state, and only when a "father" event gave the answer its first text; the
    // socket reply keeps accepting events.
    if (m_config.fatherEndsUnanswered && unanswered && event.value("event", Json()) == "father"
        && answerTextView() != chat_stream::kThinkingText)
        endBusy();
}

void ChatEngine::onChunk(const QByteArray& chunk)
{
    QPointer<ChatEngine> self(this);
    // The parser state is moved out and comes back inside the result; applyResult stores it again
    // before anything else reads it.
    applyResult(
        chat_stream::applyChunk(std::move(m_state), std::string_view(chunk.constData(), size_t(chunk.size()))), false);
    // Slots called by applyResult may have destroyed the engine, so no member is read before this
    // test.
    if (!self)
        return;
    if (m_state.ended && m_stream) { // the server's "error" ends the reply: the rest is not read
        abortReply();
        endReply();
        return;
    }
    if (m_state.broken && m_stream) { // not UTF-8: the answer shows the stream error
        m_stream->abort();
        emit replyFailed(answerText());
        // The configuration picks the ending: endReply also emits replyEnded, while the other path
        // only drops the flags and refreshes.
        if (m_config.bodyErrorSwitchesTab)
            endReply();
        else {
            stopAnswering();
            m_replyKind = ReplyKind::None;
            refresh();
        }
    }
}

void ChatEngine::onBodyEnd()
{
    chat_stream::ChunkResult result = chat_stream::finishBody(std::move(m_state));
    // Taken out first, because the result is moved into applyResult on the way to the decision
    // below.
    const std::string cut = std::move(result.effects.bodyCut);
    QPointer<ChatEngine> self(this);
    applyResult(std::move(result), false);
    if (!self)
        return;
    if (cut.empty())
        endReply();
    else // closed before its end: cut as by a broken connection
        failStream(cut);
}

void ChatEngine::onStreamFailed(const ErrorEntity& error)
{
    const std::string reason = error.message().value_or(error.toString()).toStdString();
    // The wording depends on whether the answer had opened: a stream error afterwards, a failed
    // request before.
    failStream(m_streamOpened ? chat_stream::streamErrorText(reason) : chat_stream::requestFailedText(reason));
}

void ChatEngine::failStream(const std::string& text)
{
    QPointer<ChatEngine> self(this);
    emit replyFailed(QString::fromStdString(text));
    if (!self)
        return;
    // Nothing was answered yet: the question's kept record is marked refused and the whole answer
    // becomes the error, without replyEnded.
    if (!m_streamOpened) {
        refuseUnsent();
        failAnswer(text);
        stopAnswering();
        m_replyKind = ReplyKind::None;
        refresh();
        return;
    }
    cutAnswer(text);
    stopAnswering();
    refresh();
    // endReply resets a streamed reply's kind itself, so the kind is cleared by hand only on the
    // other path.
    if (m_config.bodyErrorSwitchesTab)
        endReply();
    else
        m_replyKind = ReplyKind::None;
}

// The view points into the string held by the store, so it must be used before the next change to
// the list. A missing answer, content or text gives an empty view.
std::string_view ChatEngine::answerTextView() const
{
    if (!m_messages.contains(m_state.answerIndex))
        return {};
    const Json& answer = m_messages.at(m_state.answerIndex);
    const auto content = answer.find("content");
    if (content == answer.end() || !content->is_object())
        return {};
    const auto text = content->find("content");
    return text != content->end() && text->is_string() ? std::string_view(text->get_ref<const std::string&>())
                                                       : std::string_view();
}

QString ChatEngine::answerText() const
{
    const std::string_view text = answerTextView();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void ChatEngine::failAnswer(const std::string& text)
{
    m_messages.apply(chat_stream::FailAnswer{text}, m_state.answerIndex);
}

void ChatEngine::cutAnswer(const std::string& text)
{
    const std::string_view shown = answerTextView();
    // Empty or thinking text means nothing worth keeping, so the error replaces it. An answer such
    // as "Hel" stays and gets the reason in `cut`.
    if (shown.empty() || shown == chat_stream::kThinkingText) {
        failAnswer(text);
        return;
    }
    m_messages.setContentField(m_state.answerIndex, "cut", text); // what came stays, marked
}

void ChatEngine::endReply()
{
    // Only a streamed reply gives up its kind. A socket reply keeps it, so events pushed after the
    // end are still applied.
    if (m_replyKind == ReplyKind::Stream)
        m_replyKind = ReplyKind::None;
    emit replyEnded();
    stopAnswering();
    refresh();
}

// Puts one parser result into effect in a fixed order: state, list, signals, view refresh, end of
// reply, scrolling. Listeners therefore already find the new text in the store when their signal
// arrives.
void ChatEngine::applyResult(chat_stream::ChunkResult result, bool socket)
{
    // Stored first because the mutations below are applied at the new state's answerIndex.
    m_state = std::move(result.state);
    // The pieces move into the store; only a panel that follows them gets copies.
    const bool followed = isSignalConnected(QMetaMethod::fromSignal(&ChatEngine::answerPiece));
    std::vector<Json> pieces;
    for (chat_stream::Mutation& mutation : result.mutations) {
        // A piece of the answer arrived: the question is no longer kept for a restart.
        if (!std::holds_alternative<chat_stream::FailAnswer>(mutation)
            && !std::holds_alternative<chat_stream::FailUnanswered>(mutation))
            dropUnsent();
        // Copied before the mutation is moved into the store on the next line; with no listener
        // connected the copy is saved.
        if (const auto* piece = std::get_if<chat_stream::SetAnswer>(&mutation); piece && followed)
            pieces.push_back(piece->data);
        m_messages.apply(std::move(mutation), m_state.answerIndex);
    }
    // After endBusy the reply may go on arriving; without this test a late piece could set the
    // waiting flag again.
    if (m_isAnswering)
        m_isWaiting = m_state.waiting;
    for (const std::string& name : result.effects.unknownEvents)
        logger::debug(QStringLiteral("未知事件: ") + log_mask::text(name));
    // Slots run synchronously and may delete the engine, so the pointer is tested after each emit
    // before members are used again.
    QPointer<ChatEngine> self(this);
    for (const Json& piece : pieces) {
        emit answerPiece(piece);
        if (!self)
            return;
    }
    for (const std::string& text : result.effects.errorEvents) {
        emit errorEvent(QString::fromStdString(text));
        if (!self)
            return;
    }
    for (const Json& code : result.effects.openCode) {
        emit codeOpened(code);
        if (!self)
            return;
    }
    if (result.effects.refreshes > 0) {
        QStringList ids;
        for (int index : result.rebuild)
            ids << m_config.rebuildId(index);
        if (socket)
            ids << m_config.socketExtraIds;
        // An empty list would mean rebuilding the whole chat, so a result that names no views
        // sends no signal here.
        if (!ids.isEmpty())
            refresh(ids);
    }
    if (result.effects.replyEnded) {
        endReply();
        if (!self)
            return;
    }
    // Comes after the refresh signals, so views that rebuild in their slots have the new content
    // before the list scrolls.
    if (result.effects.refreshes > 0)
        m_scroll.scrollToBottom();
}
