// One AI chat: the shown branch of messages, sending with its guards, the reply (a streamed body
// or events pushed over the socket, both read by the pure applier), history and branch loading,
// editing a question, and following the list's end. Each chat page configures it with a
// ChatEngineConfig and owns it (QObject parent); a reply dies with it. See docs/chat-engine.md.
#pragma once

#include "components/chat_engine/chat_engine_config.h"
#include "components/chat_engine/message_store.h"
#include "components/chat_engine/p_material_modal.h"
#include "components/chat_engine/scroll_follower.h"
#include "components/chat_engine/stream_parser.h"
#include "components/chat_engine/unsent_questions.h"
#include "framework/subject.h"
#include "utils/http/request_options.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

class OneShotTimer;
class StreamReply;
class ErrorEntity;

// Which source answers the next message; the four kinds are kept exclusive by AnswerSourceModel.
struct AnswerSource {
    QString model; // chosen in the start-point form
    QString model2; // chosen with a chip
    QString expertId; // "-2" no expert, "-1" several experts, else an expert's id
    QString expertName; // the picker's text
    bool openExpert = false; // several experts answer
    bool isOnline = false; // web search

    // `model` when set, else `model2`; ":online" appended with web search.
    QString requestModel() const;
};

// The named arguments of a regeneration or an edit.
struct SendArgs {
    std::optional<QString> analysis; // streamed with this text as the question (normal sends)
    int index = -1; // the answer regenerated or the question edited
    qint64 guide = 0; // handed to the body builder (the automatic writing's send)
    int resend = -1; // a normal send of the failed question at this index (its text and files)
};

class ChatEngine : public QObject {
    Q_OBJECT
public:
    static inline const QString kThinkingText = QStringLiteral("思考中");
    // The answer of a question kept from a send that got no answer before the client closed.
    static inline const QString kUnsentAnswerText = unsent_questions::kNoAnswerText;
    // How long a question answered over the socket waits for the answer's first frame: as long as
    // a streamed answer may stay silent (NetworkLimits::streamSilence). A socket that was down
    // when the question left lost its frames; the question then fails and can be sent again.
    static constexpr std::chrono::seconds kFirstFrameWait{120};

    explicit ChatEngine(ChatEngineConfig config, QObject* parent = nullptr);
    ~ChatEngine() override;

    const ChatEngineConfig& config() const { return m_config; }
    const MessageStore& messages() const { return m_messages; }
    // Every change of the list below is told once through `changed`.
    // Replaces the shown list; a running reply is aborted first (it belongs to the old list).
    void setMessages(std::vector<Json> messages);
    // Appends a message that is no reply (an expert's greeting).
    void appendMessage(Json message);
    ScrollFollower& scroll() { return m_scroll; }

    // The conversation, read by the body builder, the loaders and the pre-send check.
    QString projectId;
    QString sessionId;
    PMaterialModal materialUsage;
    qint64 autoFilter = 0; // the project's automatic material filter (0 off)
    HeaderList streamHeaders; // built from the login record at construction

    // The composer.
    QString input;
    Json inputFiles = Json::array(); // attachment records
    AnswerSource source;
    QString editText;
    QString editOriginal;

    bool isAnswering() const { return m_isAnswering; }
    bool isWaiting() const { return m_isWaiting; }
    bool isAutoFiltering() const { return m_isAutoFiltering; }
    void setAutoFiltering(bool on) { m_isAutoFiltering = on; }
    bool userScrolled() const { return m_scroll.userScrolled(); }

    // Sends the input, regenerates the answer at args.index or resends the question edited at
    // args.index. Refusals are toasts and leave the list as it was.
    QCoro::Task<void> sendMsg(SendMode mode, SendArgs args = {});
    // A panel with its own form and guards: appends the question and the placeholder and streams
    // `body` (no checks; a running reply is replaced).
    void streamBody(const QString& question, const Json& body, int resend = -1);
    // Whether the question at `index` failed: its answer never got a server id and no reply runs
    // for it. Such an exchange stays shown; `resendQuestion` asks it again at the list's end.
    bool sendFailed(int index) const;
    QCoro::Task<void> resendQuestion(int index);
    // Loads the conversation (config().loadHistory), or the branch through `path`.
    QCoro::Task<void> getHistoryList();
    // Shows a loaded conversation: the list, then the questions kept for it without an answer
    // (those the history does not hold already), as failed exchanges.
    void setHistory(std::vector<Json> messages);
    // The question kept under `id` in the local store (unsent_questions), or -1.
    int indexOfUnsent(const QString& id) const;
    QCoro::Task<void> switchHistoryList(QString path);
    // The question at `index` enters or leaves edit mode; `changeContent` takes one edit.
    void changeEdit(int index, bool on);
    void changeContent(int index, const QString& text);
    // The shown text of the message at `index` (a greeting that takes another expert's words).
    void setContentText(int index, const QString& text);
    // Stops the running reply: the busy flags drop and nothing of it arrives any more.
    void abortReply();
    // The busy flags drop while the reply goes on arriving (another writer's end was heard).
    void endBusy();

    // The `data` of a socket frame relayed on config().socketBusEvent: its event is applied when
    // it names this conversation and this engine's socket reply is still the list's reply.
    void applySocketData(const Json& frameData);
    // A question someone else asked (the automatic writing): it and the placeholder are appended
    // and the list waits for its answer as for a socket reply.
    void pushExchange(Json question);
    // One event of the running socket reply (dropped when none runs).
    void applyPushedEvent(const Json& event);

    // The records of `inputFiles` whose status is "success", as JSON text.
    QString successfulFiles() const;

signals:
    // Views rebuild: empty `ids` means the whole chat.
    void changed(const QStringList& ids);
    // An answer piece of type "code" arrived: the preview shows it on its code tab.
    void codeOpened(const Json& code);
    // The reply ended (body end, socket "end" or "error"): the preview tab reloads.
    void replyEnded();
    // A send passed its checks: the page takes the keyboard focus away.
    void focusReleased();
    // An answer piece was applied (its data object), and an "error" event (the answer's text):
    // panels that follow a reply's progress read them.
    void answerPiece(const Json& data);
    void errorEvent(const QString& text);
    // The request failed or its body broke; `text` is what the answer now shows.
    void replyFailed(const QString& text);

private:
    enum class ReplyKind { None, Stream, Socket };

    // The checks and the request of a send; nothing when it was refused.
    std::optional<ChatRequest> prepare(SendMode mode, const SendArgs& args);
    // A regeneration of an answer that never got its server id: its question is asked again.
    bool askedAgain(SendMode mode, int index) const;
    // The message before the question at `index` (the root's record for the first one).
    Json parentOfQuestion(int index) const;
    void cutForReply(SendMode mode, const SendArgs& args, const ChatRequest& request, const QString& questionText);
    // The question of the reply that starts is kept in the local store until a piece of its
    // answer arrives; the questions kept for this conversation come back as failed exchanges.
    QString unsentKey() const;
    void keepUnsent(int questionIndex, const QString& text, const QString& ex, const QString& after);
    void dropUnsent();
    void refuseUnsent(); // the running reply's question was not taken
    QString unsentIdOf(int index) const;
    void dropUnsentOf(int questionIndex);
    void restoreUnsent();
    void startStream(const Json& body, int index);
    QCoro::Task<void> chatOrExpert(Json body, int index);
    void startReply(ReplyKind kind, chat_stream::PieceMode mode);
    void onChunk(const QByteArray& chunk);
    void onBodyEnd();
    void onStreamFailed(const ErrorEntity& error);
    // The streamed request failed (before the answer opened) or its body broke with `text`.
    void failStream(const std::string& text);
    // The socket reply failed (a dropped socket, no first frame in time): the answer is cut and
    // the chat takes the next question.
    void failSocketReply(const std::string& text);
    // Fails the socket reply `reply` when no frame of it arrived within kFirstFrameWait.
    void awaitFirstFrame(quint64 reply);
    void applyResult(chat_stream::ChunkResult result, bool socket);
    void failAnswer(const std::string& text);
    // A body broken midway: the answer that came stays, marked cut (`content.cut`: the reason);
    // an answer with nothing yet fails as a whole.
    void cutAnswer(const std::string& text);
    QString answerText() const; // the running reply's answer text
    std::string_view answerTextView() const; // the same in the store, as UTF-8
    void endReply();
    // The busy flags drop; a streamed answer left "in progress" (its pieceEmptiesKey still "") is
    // no longer, so nothing shows it as being made.
    void stopAnswering();
    void refresh(const QStringList& ids = {}) { emit changed(ids); }

    ChatEngineConfig m_config;
    MessageStore m_messages;
    ScrollFollower m_scroll;
    Subscription m_busSubscription;

    bool m_isAnswering = false;
    bool m_isWaiting = false;
    bool m_isAutoFiltering = false;

    ReplyKind m_replyKind = ReplyKind::None;
    quint64 m_replySerial = 0; // changes whenever a reply starts or is aborted
    chat_stream::StreamState m_state;
    QPointer<StreamReply> m_stream;
    bool m_streamOpened = false;
    bool m_frameHeard = false; // a socket event reached the running socket reply
    std::unique_ptr<OneShotTimer> m_firstFrameWait;
    QString m_unsentKey; // where the running reply's question is kept (empty: it is not)
    QString m_unsentId;
};
