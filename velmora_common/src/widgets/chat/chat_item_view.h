// One message of a conversation: picks the content view for its kind and hands it to the row
// container (avatar, names, time, bubble, radio, long-press menu), or draws a notification line,
// or the page's own view for a custom message. Own rows show their send state: a spinner while
// sending, a failure mark that resends when tapped. Fed plain values, callbacks and the page's
// two streams, never a page controller; owned by the message list.
#pragma once

#include "framework/subject.h"
#include "models/message.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/row/chat_row_parts.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

namespace velmora_common {

class ChatItemContainer;
class CustomPopupMenuController;
struct MenuInfo;

// What a page's builder gives for a custom message.
struct CustomTypeInfo {
    QWidget* view = nullptr;
    bool withBubble = true;
    // False: the view alone is the whole row (no avatar, names, time or menu).
    bool inContainer = true;
};

struct ChatItemViewInputs {
    Message message;
    // The signed-in IM user; own messages are those it sent.
    QString selfUserID;
    std::function<std::optional<CustomTypeInfo>(const Message&)> customViewBuilder;
    PublishSubject<MsgStreamEv<bool>>* sendStatusStream = nullptr;
    BehaviorSubject<MsgStreamEv<int>>* sendProgressStream = nullptr;
    std::optional<QString> timelineText;
    // Someone else's name and avatar; absent ones fall back to the message's sender fields.
    std::optional<QString> peerNickname;
    std::optional<QString> peerFaceUrl;
    // The own name and avatar (the page passes the signed-in user's).
    std::optional<QString> ownNickname;
    std::optional<QString> ownFaceUrl;
    bool showPeerNickname = false;
    QHash<QString, QString> atNameMap;
    bool inMultiSelect = false;
    // The clientMsgIDs ticked so far.
    QSet<QString> selectedIds;
    std::function<void()> onTapPeerAvatar;
    std::function<void()> onTapOwnAvatar;
    std::function<void()> onLongPressPeerAvatar;
    std::function<void()> onLongPressOwnAvatar;
    std::function<void(const QString&)> onVisibleText;
    std::function<void()> onTapContent;
    std::function<void()> onResend;
    std::function<void()> onCopy;
    std::function<void()> onDelete;
    std::function<void()> onForward;
    std::function<void()> onReply;
    std::function<void()> onRevoke;
    std::function<void()> onMultiSelect;
    std::function<void()> onKg;
    std::function<void()> onKb;
    std::function<void()> onCp;
    std::function<void(bool)> onSelectChanged;
    // The message with the notes its content view added to the exMap (a picture's or video's
    // local-file check), for the page's list to keep so that the check is made once.
    std::function<void(const Message&)> onLocalNotes;
    // The names', times' and time chip's colours in the page's theme.
    ChatNoteColors noteColors;
};

class ChatItemView : public QWidget {
    Q_OBJECT
public:
    enum class SendState { none, sending, failed };

    explicit ChatItemView(ChatItemViewInputs inputs, QWidget* parent = nullptr);
    ~ChatItemView() override;

    const Message& message() const { return m_inputs.message; }
    bool isISend() const { return _isISend(); }
    // The row container (absent for notification rows and custom rows drawn alone).
    ChatItemContainer* container() const { return m_container; }
    // The content view of the message's kind.
    QWidget* content() const { return m_content; }
    CustomPopupMenuController* popupController() const { return m_popupController; }
    // The long-press menu's entries for this message.
    QList<MenuInfo> _menusItem() const;
    SendState sendState() const { return m_sendState; }
    QWidget* sendStateView() const { return m_sendStateView; }

    // The send state from the message's status: 1 sending, 3 failed, otherwise none.
    static SendState sendStateOf(const Message& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _isISend() const;
    QWidget* _buildChildView();
    QWidget* _buildContent(bool& withBubble, bool& inContainer);
    QWidget* _menuBuilder();
    void _keepLocalNotes();
    void setSendState(SendState state);
    void placeSendState();

    ChatItemViewInputs m_inputs;
    CustomPopupMenuController* m_popupController = nullptr;
    ChatItemContainer* m_container = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_sendStateView = nullptr;
    SendState m_sendState = SendState::none;
    Subscription m_statusSubscription;
};

} // namespace velmora_common
