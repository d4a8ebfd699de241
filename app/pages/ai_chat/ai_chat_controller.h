// The controller of "/ai_chat", the IM conversation of a project member or a project group: the
// open conversation's state and its draft, the IM event streams, history paging and read marks
// (ai_chat_controller.cpp), sending (ai_chat_sending.cpp), message actions (ai_chat_actions.cpp)
// and task review with membership approval (ai_chat_review.cpp). Registered by AiChatBinding
// under the newest chat tag and owned by the Registry while the route is on the stack.
#pragma once

#include "core/controller/im_sdk_status.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "framework/subject.h"
#include "model/task_form_models.h"
#include "models/conversation_info.h"
#include "models/group_info.h"
#include "models/message.h"
#include "models/revoked_info.h"
#include "widgets/chat/chat_message_model.h"
#include "widgets/chat/chat_values.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class ComposerDraft;
class IMController;
struct GroupMembersInfo;

namespace velmora_common {
class IntervalDo;
class VoiceRecord;
} // namespace velmora_common

// The text of the page's input: the input box mirrors it both ways.
class AiChatInput : public QObject {
    Q_OBJECT
public:
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void clear() { setText({}); }
    // The page's field reports focus changes here; the controller asks for focus here.
    void reportFocus(bool focused);
    void requestFocus() { emit focusRequested(); }

signals:
    void textChanged(const QString& text);
    void focusChanged(bool focused);
    void focusRequested();

private:
    QString m_text;
};

class AiChatController : public Controller {
    Q_OBJECT
public:
    // The history page size of the IM core.
    static constexpr int kPageSize = 20;

    explicit AiChatController(QObject* parent = nullptr);
    ~AiChatController() override;

    // ---- the open conversation and its messages ----
    IMController* imLogic = nullptr;
    ConversationInfo conversationInfo;
    std::optional<QString> projectId;
    QString pageType;
    bool showNoReply = false;
    // The loaded messages; row 0 is the newest.
    velmora_common::ChatMessageModel messageList;
    QList<Message> newMessageCache;
    std::optional<qint64> lastMinSeq;
    bool syncing = false;
    bool reloadAfterSync = false;
    Rx<QString> chatName;
    Rx<QString> chatFaceURL;
    std::optional<GroupInfo> groupInfo;
    Rx<bool> inGroup{true};
    Rx<qint64> memberCount{0};
    QHash<QString, GroupMembersInfo> memberInfoMap;
    QHash<QString, QString> atNameMap;
    AiChatInput inputCtrl;
    PublishSubject<velmora_common::MsgStreamEv<bool>> sendStatusSubject;
    BehaviorSubject<velmora_common::MsgStreamEv<int>> sendProgressSubject;
    velmora_common::VoiceRecord* voiceRecord = nullptr;

    // ---- quoting, multi-select and the selection toolbar ----
    std::optional<Message> quotedMessage;
    Rx<QString> quoteText;
    Rx<bool> multiSelMode{false};
    // Sorted by createTime, oldest first.
    Rx<QList<Message>> selectedMessages;
    QString selectedText;
    Rx<bool> toolbarVisible{false};
    Rx<double> toolbarLeft{0};
    Rx<double> toolbarTop{0};

    // ---- files dropped on the page ----
    Rx<QStringList> dragFiles;
    Rx<bool> dragPanelVisible{false};

    // ---- task and membership records the messages show ----
    Rx<QHash<QString, Json>> taskRecords;
    Rx<QHash<QString, Json>> applicationRecords;
    FormDataModel reviewForm;

    // ---- the conversation ----
    QString title() const;
    bool isSingleChat() const;
    bool isGroupChat() const;
    bool isInvalidGroup() const { return isGroupChat() && !inGroup(); }
    QString userID() const;
    QString groupID() const;
    static QString itemKey(const Message& message);
    std::optional<QString> getShowTime(const Message& message) const;
    std::optional<QString> getNewestNickname(const Message& message) const;
    std::optional<QString> getNewestFaceURL(const Message& message) const;
    // Whether an incoming message belongs to the open conversation.
    bool isCurrentChat(const Message& message) const;
    // One page of older history; true when more may exist. A call while one runs awaits it.
    QCoro::Task<bool> onScrollToBottomLoad();
    void onScrollToTop();
    void scrollBottom();
    QCoro::Task<bool> markMsgRead();
    void selectTextChange(const std::optional<QString>& text);
    void openToolBar() { toolbarVisible = true; }
    void closeToolBar() { toolbarVisible = false; }
    void changePosition(double x, double y);
    QCoro::Task<bool> exit();
    QCoro::Task<void> onTapNoReply();
    void onTapRightAvatar() { }
    void sendFriendVerification() { }

    // The IM events, as IMController hands them to the open chat.
    void onRecvNewMessage(const Message& message);
    void onRecvMessageRevoked(const RevokedInfo& info);

    // The list's distance from the newest end (0: at the bottom), from the page's list view;
    // unset while no list is attached.
    std::function<std::optional<int>()> scrollOffset;
    // Asks the page's list to jump to the newest end.
    std::function<void()> jumpToNewest;

    // ---- sending ----
    // Creates the voice recorder whose finished recordings are sent.
    void recordInit();
    QCoro::Task<void> sendTextMsg();
    QCoro::Task<void> onTapAlbum();
    QCoro::Task<void> onTapCamera();
    QCoro::Task<void> onTapFile();
    QCoro::Task<void> onTapLocation();
    void getDragFile(const QStringList& files);
    void addDragFile(const QStringList& files);
    void delFile(const QString& file);
    void closeDragFile();
    void sendDragFile();
    QCoro::Task<void> sendVoice(int duration, QString path);
    QCoro::Task<void> sendPicture(QString path);
    QCoro::Task<void> sendVideo(qint64 duration, QString type, QString thumbnailPath, QString videoPath);
    QCoro::Task<void> sendFile(QString fileName, QString path);
    QCoro::Task<void> sendLocation(Json location);
    QCoro::Task<void> forward(Message message);
    QCoro::Task<void> sendForwardMsg(Message message, QString groupID, QString userID);
    QCoro::Task<void> sendMergeMsg();
    QCoro::Task<void> failedResend(Message message);
    // The duration a video is sent with: above 1000 taken as milliseconds.
    static qint64 videoSeconds(qint64 duration);
    // The hint row after a refused send, or 0: blocked by the peer (910), no longer a friend
    // (911), removed from the group (912), group dismissed (913).
    static qint64 refusalHintType(qint64 errorCode, bool singleChat, std::optional<qint64> groupStatus);

    // ---- message actions ----
    void copy(const Message& message);
    QCoro::Task<void> deleteMsg(Message message);
    QCoro::Task<void> revokeMsg(Message message);
    void setQuoteMsg(const std::optional<Message>& message);
    void openMultiSelMode(const Message& message);
    void multiSelMsg(const Message& message, bool checked);
    void closeMultiSelMode();
    QCoro::Task<void> mergeDelete();
    QCoro::Task<void> onTapKbMenu(Message message);
    QCoro::Task<void> onTapKgMenu(Message message);
    QCoro::Task<void> onTapKgMenuByContent(QString text);
    QCoro::Task<void> createProjectMaterialByContent(QString text);
    void onTapCpMenu(const Message& message);
    QCoro::Task<void> parseClickEvent(Message message);
    QCoro::Task<void> call();
    bool rtcIsBusy() const;
    // The material name of selected text: its first 8 UTF-16 units (never half a surrogate
    // pair) + ".txt".
    static QString materialName(const QString& text);

    // ---- task review and membership approval ----
    QCoro::Task<void> audit(QString status, QString taskId);
    QCoro::Task<void> auditPersonal(int status, QString personalId, QString applicantId);
    // False for a server record that names another project: no decision is offered on it.
    bool belongsToProject(const Json& record) const;
    // Fills the two record maps for a message's ex (once per id while the page lives).
    QCoro::Task<void> loadMessageData(Message message);

signals:
    // The page should rebuild (material added from a selection).
    void pageRebuildRequested();
    // A history load ended (its result).
    void historyLoaded(bool more);

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    QString selfUserID() const;
    void readArguments();
    void keepDraft();
    void subscribeToStreams();
    void onImSdkStatus(IMSdkStatus status);
    QCoro::Task<void> loadGroup();
    void putMemberInfo(const QList<GroupMembersInfo>& members);
    void leaveGroup();
    // A loaded page: whether more may come, and for a short page the start it was asked from.
    struct PageLoad {
        bool more = false;
        bool shortPage = false;
        std::optional<Message> start;
    };
    QCoro::Task<PageLoad> loadPage();
    QCoro::Task<void> mergeNextPage(std::optional<Message> start);
    void endLoad(bool more);
    // Adds what of `page` the list lacks, in time order.
    void mergePage(const QList<Message>& page);
    QCoro::Task<std::optional<QList<Message>>> requestPage(std::optional<Message> start, std::optional<qint64> seq);
    // Appends at the newest end with its time mark; false for a message already listed.
    bool appendNewest(Message message);
    void prependPage(QList<Message> page);
    void sendTypingMsg(const QString& tip);
    void refreshList();

    QCoro::Task<void> _sendMessage(
        Message message, bool addToUI = true, std::optional<QString> userId = {}, std::optional<QString> groupId = {});
    QCoro::Task<void> insertFailedHint(qint64 errorCode, bool toOpenChat);
    QCoro::Task<void> handleAsset(QString path);
    QCoro::Task<void> sendCreated(QCoro::Task<Message> creation);

    std::unique_ptr<velmora_common::IntervalDo> m_typingThrottle;
    std::optional<qint64> m_lastTimeMark;
    // A history load is under way; a second call awaits its historyLoaded.
    bool m_loading = false;
    QList<QMetaObject::Connection> m_connections;
    std::vector<Subscription> m_subscriptions;
    QPointer<ComposerDraft> m_draft;
    bool m_showingDraft = false;
};
