// The page of "/ai_chat": `ChatCom` draws the conversation from the controller registered under
// the newest chat tag: title bar, message list, the input box or the banner in its place, the
// selection toolbar and the panel of dropped files. Keeps no data of its own.
#pragma once

#include "widgets/chat/chat_item_view.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

class AiChatController;
class DragPanel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SelectionToolbar;

namespace velmora_common {
class ChatInputBox;
class ChatListView;
} // namespace velmora_common

class ChatCom : public QWidget {
    Q_OBJECT
public:
    explicit ChatCom(QWidget* parent = nullptr);

    AiChatController* controller() const;
    velmora_common::ChatListView* list() const { return m_list; }
    velmora_common::ChatInputBox* inputBox() const { return m_inputBox; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* closeAction() const { return m_close; }
    QPushButton* noReplyButton() const { return m_noReply; }
    QLabel* banner() const { return m_banner; }
    DragPanel* dragPanel() const { return m_dragPanel; }
    SelectionToolbar* toolbar() const { return m_toolbar; }

    // The custom-message builder handed to each row.
    std::optional<velmora_common::CustomTypeInfo> _buildCustomTypeItemView(const Message& message) const;
    // Opens the AI panel with the input's text unless it is blank.
    void onTapAi(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTitleBar();
    QWidget* buildList();
    void buildBottom();
    QWidget* buildInputArea();
    void refreshTitle();
    void refreshDragPanel();
    void refreshToolbar();
    void placeOverlays();
    void onListPress(QWidget* pressed);
    // `inPage`: the pointer in the page's coordinates.
    void onListRelease(const QPointF& inPage);

    QPointer<AiChatController> m_controller;
    velmora_common::ChatListView* m_list = nullptr;
    velmora_common::ChatInputBox* m_inputBox = nullptr;
    QWidget* m_inputArea = nullptr; // the drop target holding the input box
    QWidget* m_body = nullptr;
    QWidget* m_bottom = nullptr;
    QVBoxLayout* m_bottomColumn = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_more = nullptr;
    QPushButton* m_noReply = nullptr;
    QLabel* m_banner = nullptr;
    DragPanel* m_dragPanel = nullptr;
    SelectionToolbar* m_toolbar = nullptr;
    bool m_syncingInput = false;
    std::pair<int, quint64> m_lastPointerEvent{0, 0};
};

class AiChatPage : public QWidget {
    Q_OBJECT
public:
    explicit AiChatPage(QWidget* parent = nullptr);

    ChatCom* chatCom() const { return m_chatCom; }

private:
    ChatCom* m_chatCom = nullptr;
};
