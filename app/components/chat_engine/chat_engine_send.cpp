// ChatEngine: the send with its guards, and the two transports.
#include "components/chat_engine/chat_engine.h"

#include "framework/overlay.h"
#include "services/api.h"
#include "utils/event_bus.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/stream/stream_reply.h"

namespace {

constexpr int kShortestSoundIdLength = 6; // the local ids "0" / "1" and the root path "0" are shorter

void sendToast(const QString& text)
{
    Overlay::instance().showToast(text);
}

// Anything but a string under `key` reads as empty, including a number, so callers cannot tell a
// missing value from one of another type.
QString messageText(const Json& message, const char* key)
{
    if (!message.is_object())
        return {};
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A message's id as text, whether the server sent it as a number or a string.
QString serverIdOf(const Json& message)
{
    const auto it = message.is_object() ? message.find("id") : message.end();
    if (it == message.end() || it->is_null())
        return {};
    // A string is read directly because `dump()` would keep its JSON quotes; a number such as 42
    // dumps as "42".
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// The text sits one level down: {"content": {"content": "hi"}} gives "hi", and a missing or
// non-object inner "content" gives an empty text.
QString questionTextOf(const Json& message)
{
    const auto it = message.is_object() ? message.find("content") : message.end();
    return it != message.end() ? messageText(*it, "content") : QString();
}

// Keys already in `message` are overwritten by those of `keys`; an empty `keys` object leaves the
// message as it was.
Json withKeys(Json message, const Json& keys)
{
    for (const auto& [key, value] : keys.items())
        message[key] = value;
    return message;
}

// A missing or non-integer type counts as 0, so `prepare` then asks for a model and not an expert.
qint64 answerTypeOf(const Json& message)
{
    const auto it = message.is_object() ? message.find("answer_type") : message.end();
    return it != message.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

} // namespace

// `model` wins over `model2`, which serves only when the first is empty: with "" and "m" and web
// search on, the result is "m:online".
QString AnswerSource::requestModel() const
{
    return (model.isEmpty() ? model2 : model) + (isOnline ? QStringLiteral(":online") : QString());
}

// Records whose status is not "success" stay out of the request, without a notice to the user.
QString ChatEngine::successfulFiles() const
{
    Json chosen = Json::array();
    for (const Json& record : inputFiles)
        if (record.is_object() && record.value("status", Json()) == "success")
            chosen.push_back(record);
    return jsonText(chosen);
}

// True for regenerating an answer that never arrived. `prepare` then turns the request's mode into
// `RemakeEdit` while the caller's `mode` stays `Remake`; `sendMsg` relies on that difference to
// pick the index it sends.
bool ChatEngine::askedAgain(SendMode mode, int index) const
{
    return mode == SendMode::Remake && m_messages.isUnanswered(index);
}

// For the question at 2 this is the message at 1. With no message before it, a freshly constructed
// one stands in, with an empty id and the path "0".
Json ChatEngine::parentOfQuestion(int index) const
{
    return m_messages.contains(index - 1) ? m_messages.at(index - 1) : ChatItemModel{}.toJson();
}

// Runs the guards in order and collects the request; nothing is returned when a guard refuses. The
// message list is not touched here, so a refused send leaves the conversation as shown.
std::optional<ChatRequest> ChatEngine::prepare(SendMode mode, const SendArgs& args)
{
    if (m_config.resetUserScrolledFirst)
        m_scroll.setUserScrolled(false);
    if (m_isAutoFiltering) {
        sendToast(QStringLiteral("请等待自动过滤结束。"));
        return std::nullopt;
    }
    if (m_config.panelGuard) {
        const QString refusal = m_config.panelGuard(*this);
        if (!refusal.isEmpty()) {
            sendToast(refusal);
            return std::nullopt;
        }
    }
    // Only a warning: the send goes on after this toast.
    if (materialUsage.chat_total < materialUsage.active_num)
        sendToast(QStringLiteral("目前AI上下文长度已超过8万字，请重点选择必要文件或请选择使用超长文本模型。"));
    if (m_isAnswering) {
        sendToast(QStringLiteral("思考中，请等待..."));
        return std::nullopt;
    }
    // Cleared this late, the flag survives a send refused by the filtering, panel or busy guard,
    // so the user's scroll position is respected.
    if (!m_config.resetUserScrolledFirst)
        m_scroll.setUserScrolled(false);
    if (mode == SendMode::RemakeEdit && editText.trimmed().isEmpty()) {
        sendToast(QStringLiteral("请输入内容..."));
        return std::nullopt;
    }
    const bool resent = mode == SendMode::Normal && args.resend >= 0;
    if (resent && !sendFailed(args.resend))
        return std::nullopt;
    // A resent question skips this check because its text comes from the list, not the composer.
    // Clearing the input removes text made only of blanks.
    if (mode == SendMode::Normal && !resent && input.trimmed().isEmpty()) {
        sendToast(QStringLiteral("请输入内容..."));
        input.clear();
        refresh();
        return std::nullopt;
    }
    emit focusReleased();

    ChatRequest request;
    request.mode = mode;
    if (mode == SendMode::Normal) {
        // An analysis text replaces the input in the request only; the question shown in the list
        // is chosen separately in `sendMsg`.
        request.inp = resent ? questionTextOf(m_messages.at(args.resend)) : args.analysis.value_or(input);
        request.ex = resent ? messageText(m_messages.at(args.resend), "ex") : successfulFiles();
        // A resent message without attachments has an empty "ex". It becomes an empty list's text,
        // which `cutForReply` compares against.
        if (request.ex.isEmpty())
            request.ex = QStringLiteral("[]");
        // The parent is the last message the server keeps: exchanges left unanswered (failed or
        // cut replies) stay shown but are passed over. An empty list answers as a message made
        // here: no id, the root path.
        const int kept = m_messages.lastKeptIndex();
        const Json last = kept < 0 ? ChatItemModel{}.toJson() : m_messages.at(kept);
        request.pid = messageText(last, "id");
        request.path = messageText(last, "path");
        request.multiExperts = source.openExpert;
    } else {
        // A regeneration or an edit needs its message and the one before it.
        if (args.index < 1 || !m_messages.contains(args.index)) {
            sendToast(QStringLiteral("系统出错，请关闭当前回话并重新进入..."));
            return std::nullopt;
        }
        const Json& item = m_messages.at(args.index);
        const Json& itemUp = m_messages.at(args.index - 1);
        const qint64 answerType = answerTypeOf(item);
        const bool needsSource = m_config.regenerationNeedsSource;
        // Type 0 is satisfied by either model field and type 1 needs an expert; an answer by
        // several experts (2) passes both checks without a chosen source.
        if (needsSource && answerType == 0 && source.model.isEmpty() && source.model2.isEmpty()) {
            sendToast(QStringLiteral("请选择模型"));
            return std::nullopt;
        }
        if (needsSource && answerType == 1 && source.expertId.isEmpty()) {
            sendToast(QStringLiteral("请选择专家"));
            return std::nullopt;
        }
        // `args.index` is the answer for a regeneration but the question for an edit. With
        // question 2 and answer 3, a regeneration at 3 reads the text from 2, while an edit at 2
        // takes `editText` and has message 1 as its parent.
        request.inp = mode == SendMode::Remake ? questionTextOf(itemUp) : editText;
        request.ex = messageText(mode == SendMode::Remake ? itemUp : item, "ex");
        // An answer that never got its id has nothing to retry: its question is asked again from
        // the question's parent, as an edit with the same text is.
        const Json& parent = askedAgain(mode, args.index) ? parentOfQuestion(args.index - 1) : itemUp;
        // A plain regeneration hangs under its question. Asked again at 3, the question at 2 is
        // sent anew, so the parent becomes the message at 1.
        request.pid = messageText(parent, "id");
        request.path = messageText(parent, "path");
        if (askedAgain(mode, args.index))
            request.mode = SendMode::RemakeEdit;
        else if (mode == SendMode::Remake)
            request.retryId = messageText(item, "id");
        request.multiExperts = answerType == 2;
    }
    request.expertId = source.expertId;
    request.model = source.requestModel();
    request.guide = mode == SendMode::Normal ? args.guide : 0;
    // An empty list (a new or reset chat) starts at the root: there is no parent to check.
    const bool atRoot
        = mode == SendMode::Normal ? m_messages.lastKeptIndex() < 0 : askedAgain(mode, args.index) && args.index < 2;
    // A local id such as "1" is one character long and is refused. Asking the first question
    // again, with its answer at 1, counts as the root (1 < 2) and passes despite its empty id.
    if (m_config.checkParentIds && !atRoot
        && (request.pid.size() < kShortestSoundIdLength || request.path.size() < kShortestSoundIdLength)) {
        sendToast(QStringLiteral("系统出错，请关闭当前回话并重新进入..."));
        return std::nullopt;
    }
    return request;
}

// Trims the list to the point the new reply starts from. Each mode leaves the answer as the last
// message, which `startReply` relies on when it sets `answerIndex` to the last position. `mode` is
// the caller's, so an answer asked again takes the `Remake` case and keeps its question in place.
void ChatEngine::cutForReply(
    SendMode mode, const SendArgs& args, const ChatRequest& request, const QString& questionText)
{
    switch (mode) {
    case SendMode::Normal: {
        if (args.resend >= 0) { // the failed exchange moves to the end
            // The unsent record is dropped while the index still points at the failed question;
            // after the erase it would point at another message or past the end.
            dropUnsentOf(args.resend);
            m_messages.erase(args.resend, 2);
        }
        Json question = withKeys(MessageStore::question(questionText), m_config.newMessageKeys);
        if (request.ex != QLatin1String("[]"))
            question["ex"] = request.ex.toStdString();
        m_messages.append(std::move(question));
        m_messages.append(withKeys(MessageStore::placeholder(), m_config.newMessageKeys));
        break;
    }
    case SendMode::Remake:
        m_messages.truncate(args.index + 1);
        // Only the content is reset; the answer's other fields stay until the reply changes them.
        m_messages.setField(args.index, "content", MessageStore::placeholder(true)["content"]);
        break;
    case SendMode::RemakeEdit:
        // The edited question and its answer are kept and all after them goes: an edit at 2 keeps
        // messages 0 to 3. If the question was last, a placeholder is appended below.
        m_messages.truncate(args.index + 2);
        m_messages.setContentField(args.index, "content", editText);
        if (m_messages.contains(args.index + 1))
            m_messages.setField(args.index + 1, "content", MessageStore::placeholder(true)["content"]);
        else
            m_messages.append(MessageStore::placeholder(true));
        break;
    }
}

// Checks, changes the list, then starts one of the transports. `args` is taken by value because it
// is read again after the pre-send check is awaited.
QCoro::Task<void> ChatEngine::sendMsg(SendMode mode, SendArgs args)
{
    std::optional<ChatRequest> request = prepare(mode, args);
    if (!request)
        co_return;
    // The engine can be destroyed while the check is awaited, so this pointer is tested before any
    // member is used again.
    QPointer<ChatEngine> self(this);
    const bool resent = mode == SendMode::Normal && args.resend >= 0;
    // An input of "--" is shown as "模板分析". Taking the text before the wait keeps later typing out
    // of the shown question.
    const QString questionText = resent ? request->inp
        : input == QLatin1String("--")  ? QStringLiteral("模板分析")
                                        : input;
    // The attachments are not lost: `prepare` already wrote them into `request->ex`.
    if (m_config.clearFilesBeforeCheck)
        inputFiles = Json::array();
    if (m_config.preSendCheck) {
        const bool passed = co_await m_config.preSendCheck(*this, *request);
        if (!self)
            co_return;
        if (!passed) {
            m_isAnswering = false;
            refresh();
            co_return;
        }
        if (m_isAnswering) { // another send went out while the check ran
            sendToast(QStringLiteral("思考中，请等待..."));
            co_return;
        }
    }
    if (resent && !sendFailed(args.resend)) // the list changed while the check ran
        co_return;
    // Only a send that passed every check changes the list.
    const int parent = m_messages.lastKeptIndex();
    // Read before the cut, because a resend erases two messages and shifts the indexes after them.
    const QString after = m_messages.contains(parent) ? serverIdOf(m_messages.at(parent)) : QString();
    cutForReply(mode, args, *request, questionText);
    // The question is second from the end, just before its placeholder: after a list of 4 grows to
    // 6, it is at 4.
    if (mode == SendMode::Normal)
        keepUnsent(m_messages.size() - 2, questionText, request->ex, after);
    // There is no suspension between the last busy check and this line, so two sends waiting on
    // their checks cannot both get through.
    m_isAnswering = true;
    refresh();
    m_scroll.scrollToBottom();
    if (!m_config.clearFilesBeforeCheck)
        inputFiles = Json::array();

    // Built after the cut, so a body builder that reads the engine sees the new list, and after
    // the attachments are cleared, so it must take them from `request->ex`.
    const Json body = m_config.body(*this, *request);
    const bool streamed = m_config.transport == ChatEngineConfig::Transport::AlwaysStream || args.analysis.has_value();
    // The index whose "father" names the new message's siblings: the question asked again is.
    const int index = mode == SendMode::Normal ? -1 : request->mode == mode ? args.index : args.index - 1;
    // A regeneration at 3 passes 3, the same answer asked again passes 2, and a new question
    // passes -1. `chatOrExpert` is not awaited: it runs up to its first wait and then control
    // returns here.
    if (streamed)
        startStream(body, index);
    else
        chatOrExpert(body, index);
    // A resend did not come from the composer, so the draft there is kept.
    if (!resent)
        input.clear();
    refresh();
}

// An unanswered question has failed unless its answer is the one now arriving. While the answer at
// 5 is running, question 4 has not failed, but an unanswered question 2 has.
bool ChatEngine::sendFailed(int index) const
{
    return m_messages.isUnansweredQuestion(index) && !(m_isAnswering && index + 1 == m_state.answerIndex);
}

// A question that carries a "body" was sent by `streamBody` and goes out again with that body,
// without the guards of `prepare`. The others take the whole `sendMsg` path, which also turns away
// an index that has not failed.
QCoro::Task<void> ChatEngine::resendQuestion(int index)
{
    // A copy is needed: the message holding the body is erased before the body is sent again.
    const Json body = sendFailed(index) ? m_messages.at(index).value("body", Json()) : Json();
    if (!body.is_object())
        co_await sendMsg(SendMode::Normal, SendArgs{.resend = index});
    else if (!m_isAnswering) // a panel's own form: the same body again
        streamBody(questionTextOf(m_messages.at(index)), body, index);
    else
        sendToast(QStringLiteral("思考中，请等待..."));
}

// Streams a ready-made body, leaving the composer's text and attachments alone. The caller must
// check the busy state first, since a running reply is aborted here. A negative `resend` adds a
// new exchange without removing an old one.
void ChatEngine::streamBody(const QString& question, const Json& body, int resend)
{
    abortReply();
    ChatRequest request;
    cutForReply(SendMode::Normal, SendArgs{.resend = resend}, request, question);
    // Set after the cut, which creates the question; `resendQuestion` reads it if the reply fails.
    m_messages.setField(m_messages.size() - 2, "body", body);
    m_isAnswering = true;
    refresh();
    m_scroll.scrollToBottom();
    startStream(body, -1);
}

// Call it after the list is cut, since the last message is taken as the answer. It replaces the
// whole parser state, so per-send values must be set afterwards.
void ChatEngine::startReply(ReplyKind kind, chat_stream::PieceMode mode)
{
    abortReply();
    m_replyKind = kind;
    m_isAnswering = true;
    m_isWaiting = true;
    m_frameHeard = false;
    m_state = chat_stream::StreamState{};
    m_state.pieceMode = mode;
    m_state.answerIndex = m_messages.size() - 1;
    m_state.errorSetsType = m_config.errorEventSetsType;
    m_state.fatherUpdatesParent = kind == ReplyKind::Socket || m_config.streamFatherUsesIndex;
    // This setting and `pieceEmptiesKey` apply to a streamed reply only; over the socket they are
    // switched off.
    m_state.userMessageFillsAnswer = kind == ReplyKind::Stream && m_config.userMessageFillsAnswer;
    m_state.pieceEmptiesKey = kind == ReplyKind::Stream ? m_config.pieceEmptiesKey : std::string();
    m_state.thinkReplaces = m_config.socketThinkReplaces;
    m_state.questionTakesAnswerType = m_config.socketQuestionAnswerType;
    m_state.listKeys = m_config.socketListKeys;
    refresh();
}

void ChatEngine::startStream(const Json& body, int index)
{
    startReply(ReplyKind::Stream, chat_stream::PieceMode::Append);
    // Has to follow `startReply`, which would reset it with the rest of the state.
    m_state.sendIndex = index;
    RequestOptions options;
    options.headers = streamHeaders;
    m_streamOpened = false;
    m_stream = Request::instance().postStream(m_config.streamPath, options, body, StreamFormat::Raw, this);
    connect(m_stream, &StreamReply::opened, this, [this] { m_streamOpened = true; });
    connect(m_stream, &StreamReply::chunkReceived, this, &ChatEngine::onChunk);
    connect(m_stream, &StreamReply::finished, this, &ChatEngine::onBodyEnd);
    connect(m_stream, &StreamReply::failed, this, &ChatEngine::onStreamFailed);
}

// Posts the question and leaves the answer to the socket. The POST's result only says whether the
// question was accepted.
QCoro::Task<void> ChatEngine::chatOrExpert(Json body, int index)
{
    startReply(ReplyKind::Socket, m_config.socketPieceMode);
    // Identifies this reply in the callbacks below; a different serial later means they belong to
    // a reply that is over.
    const quint64 reply = m_replySerial;
    // The answer's frames are lost with a dropped socket: the answer ends failed and the next
    // send can go out. The watch goes with the reply.
    auto* watch = new QObject(this);
    eventBus().on(watch, [this, watch, reply](const BusModel& message) {
        if (m_replySerial != reply || m_replyKind != ReplyKind::Socket || !m_isAnswering) {
            // Deferred deletion, because the handler running now belongs to `watch`. A watch left
            // from a finished reply removes itself at the next bus event it hears.
            watch->deleteLater();
            return;
        }
        if (message.name != QLatin1String("changeSocketConnectStatus") || message.data != QLatin1String("false"))
            return;
        watch->deleteLater();
        failSocketReply(chat_stream::streamErrorText("网络连接失败，请检查网络"));
    });
    body["log_index"] = index;
    QPointer<ChatEngine> self(this);
    Json answer;
    try {
        answer = co_await api::envelope(api::post(m_config.socketPath, std::move(body)));
    } catch (const ErrorEntity& error) { // shown by the client already
        // The exception becomes an ordinary refusal, so both kinds of failure end in the same
        // steps below.
        answer = Json{{"code", error.code()}, {"msg", error.message().value_or(QString())}};
    }
    // `self` is tested first, as the serial is itself a member of the engine.
    if (!self || m_replySerial != reply)
        co_return;
    // A missing code reads as null, which is not 0, and so counts as a refusal.
    if (answer.value("code", Json()) == 0) { // the answer comes over the socket
        awaitFirstFrame(reply);
        co_return;
    }
    refuseUnsent();
    const Json& reason = answer.value("msg", Json());
    // A "msg" that is not text leaves just the prefix "错误：".
    failAnswer("错误：" + (reason.is_string() ? reason.get<std::string>() : std::string()));
    stopAnswering();
    refresh();
}

// Limits the wait for the first socket frame after an accepted POST. Once a frame is heard, a
// later timeout does nothing, however long the rest of the answer takes.
void ChatEngine::awaitFirstFrame(quint64 reply)
{
    m_firstFrameWait = OneShotTimer::create();
    connect(m_firstFrameWait.get(), &OneShotTimer::timeout, this, [this, reply] {
        if (m_replySerial == reply && m_replyKind == ReplyKind::Socket && m_isAnswering && !m_frameHeard)
            failSocketReply(chat_stream::streamErrorText("网络连接超时，请检查网络"));
    });
    m_firstFrameWait->start(kFirstFrameWait);
}

void ChatEngine::failSocketReply(const std::string& text)
{
    cutAnswer(text);
    // With the kind cleared, the connection watch and the first-frame timer no longer match this
    // reply and cannot fail it twice.
    m_replyKind = ReplyKind::None;
    endBusy();
}
