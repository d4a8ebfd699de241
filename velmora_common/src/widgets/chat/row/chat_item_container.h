// Lays out one message row around its content: the avatar, the name and time line, the content
// (in a bubble or bare) inside its popup menu host, the time label above, and the radio in
// multi-select mode. Someone else's message runs from the left, an own message from the right.
// Fed plain values and callbacks by the message row; owns the content it is given.
#pragma once

#include "widgets/chat/row/chat_row_parts.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace velmora_common {

class AvatarView;
class ChatBubble;
class CopyCustomPopupMenu;
class CustomPopupMenuController;

struct ChatItemContainerInputs {
    std::optional<QString> peerFaceUrl;
    std::optional<QString> ownFaceUrl;
    std::optional<QString> peerNickname;
    std::optional<QString> ownNickname;
    std::optional<QString> timelineText;
    QString timeText;
    bool withBubble = true;
    bool isISend = false;
    bool showPeerNickname = true;
    std::function<void()> onTapPeerAvatar;
    std::function<void()> onTapOwnAvatar;
    std::function<void()> onLongPressPeerAvatar;
    std::function<void()> onLongPressOwnAvatar;
    std::function<QWidget*()> menuBuilder;
    CustomPopupMenuController* popupController = nullptr;
    bool isChecked = false;
    bool inMultiSelect = false;
    std::function<void(bool)> onSelectChanged;
    ChatNoteColors noteColors;
};

class ChatItemContainer : public QWidget {
    Q_OBJECT
public:
    ChatItemContainer(ChatItemContainerInputs inputs, QWidget* content, QWidget* parent = nullptr);

    ChatRadio* radio() const { return m_radio; }
    ChatTimelineView* timeline() const { return m_timeline; }
    ChatNicknameView* nicknameView() const { return m_nickname; }
    AvatarView* avatar() const { return m_avatar; }
    ChatBubble* bubble() const { return m_bubble; }
    CopyCustomPopupMenu* popupHost() const { return m_popup; }
    QWidget* content() const { return m_content; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildMessageLine();
    QWidget* buildChildView();

    ChatItemContainerInputs m_inputs;
    QWidget* m_content;
    ChatRadio* m_radio = nullptr;
    ChatTimelineView* m_timeline = nullptr;
    ChatNicknameView* m_nickname = nullptr;
    AvatarView* m_avatar = nullptr;
    ChatBubble* m_bubble = nullptr;
    CopyCustomPopupMenu* m_popup = nullptr;
};

} // namespace velmora_common
