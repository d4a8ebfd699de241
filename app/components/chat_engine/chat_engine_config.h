// What differs between the chats built on ChatEngine, as data and small strategies: storage,
// transport and endpoints, the request body, the guards before a send, how "error" and "father"
// apply, history and branch loading, and the update ids of a message. Each chat's page builds its
// own (the workspace's `workspaceChatConfig()`); the chat panels start from
// `ChatEngineConfig::panel()`. Plain value.
#pragma once

#include "components/chat_engine/message_store.h"
#include "components/chat_engine/stream_parser.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QString>
#include <functional>
#include <vector>

class ChatEngine;

enum class SendMode {
    Normal, // the composer's input (or an analysis text)
    Remake, // regenerate the answer at `index`
    RemakeEdit, // resend the edited question at `index`
};

// What a send asks for; the body builder turns it into the request's keys.
struct ChatRequest {
    SendMode mode = SendMode::Normal;
    QString inp;
    QString ex = QStringLiteral("[]"); // JSON text of the attached file records
    QString pid;
    QString path;
    QString retryId; // Remake only
    QString model; // the model name sent ("<model>:online" with web search)
    QString expertId;
    bool multiExperts = false;
    qint64 guide = 0; // a send of the automatic writing (1)
};

struct ChatEngineConfig {
    using BodyBuilder = std::function<Json(const ChatEngine&, const ChatRequest&)>;
    // A refusal text when the panel cannot send now (empty: it can).
    using PanelGuard = std::function<QString(const ChatEngine&)>;
    // Runs before the list changes; false stops the send (it showed its own message).
    using PreSendCheck = std::function<QCoro::Task<bool>(ChatEngine&, const ChatRequest&)>;
    // Whether a socket event that names this conversation is still not this chat's (another report).
    using SocketFilter = std::function<bool(const ChatEngine&, const Json& event)>;
    // The messages of the conversation, or of the branch through `path`. A loader that throws
    // leaves the shown messages as they were.
    using HistoryLoader = std::function<QCoro::Task<std::vector<Json>>(const ChatEngine&)>;
    using BranchLoader = std::function<QCoro::Task<std::vector<Json>>(const ChatEngine&, const QString& path)>;

    enum class Transport {
        AlwaysStream, // every send is a streamed request
        StreamWithAnalysis, // streamed only with an analysis text; else POST and the answer over the socket
    };

    MessageStore::Storage storage = MessageStore::Storage::Typed;
    Transport transport = Transport::AlwaysStream;
    QString streamPath; // the streamed endpoint
    QString socketPath; // the POST whose answer comes over the socket
    QString socketBusEvent; // the bus event that carries the socket's reply events
    std::string replyKey = "project_p_id"; // the key of a socket event that names its conversation
    SocketFilter socketEventFilter; // more a socket event must meet to be this chat's (none: nothing more)

    BodyBuilder body;
    PanelGuard panelGuard; // none: every panel state may send
    PreSendCheck preSendCheck; // none: no check
    bool clearFilesBeforeCheck = false; // the attachments are taken before the pre-send check runs
    bool resetUserScrolledFirst = true; // a send clears `userScrolled` before its guards (else after)
    bool checkParentIds = true; // a send needs the server's ids (6 characters at least) of its parent
    // A regeneration or an edit needs the answer's source chosen ("请选择模型" / "请选择专家").
    bool regenerationNeedsSource = true;

    bool errorEventSetsType = true; // an "error" event marks the answer as an error answer
    // A streamed "father" updates messages[index - 1] too: the send's index for a regeneration or
    // an edit, else the event's log_index.
    bool streamFatherUsesIndex = false;
    bool bodyErrorSwitchesTab = true; // a broken body still ends like a body: the preview tab reloads
    bool userMessageFillsAnswer = false; // a streamed user "message" fills the answer (data.data), not the question
    std::string pieceEmptiesKey; // a content key each streamed answer piece sets to "" ("filepath")
    chat_stream::PieceMode socketPieceMode = chat_stream::PieceMode::Replace;
    bool socketThinkReplaces = false; // a socket "think" replaces the thinking text (else it grows)
    bool socketQuestionAnswerType = true; // a socket user "message" sets the question's answer_type
    std::vector<std::string> socketListKeys; // list keys a socket "message" gives both messages ([] when absent)
    bool fatherEndsUnanswered = false; // a socket "father" that finds "思考中" ends the busy flags
    Json newMessageKeys = Json::object(); // added to the question and placeholder a send makes

    HistoryLoader loadHistory;
    BranchLoader switchBranch;
    bool scrollAfterSwitch = true; // a branch switch follows the list's end
    // The update id of the view of the message at an index.
    std::function<QString(int index)> rebuildId
        = [](int index) { return QStringLiteral("chatCardItem") + QString::number(index); };
    // Update ids refreshed besides the cards after each socket event (the expert answer viewer).
    QStringList socketExtraIds;

    // The chat panels' shared values (panel_chat_config.cpp): open maps, always streamed to
    // `streamPath`, the panel body, the files taken after the checks, `userScrolled` cleared after
    // the busy check, no source needed for a regeneration, "error" keeping the answer's type,
    // "father" by the send's index, a broken body ending without a tab switch, no scroll after a
    // branch switch.
    static ChatEngineConfig panel(QString streamPath);
};
