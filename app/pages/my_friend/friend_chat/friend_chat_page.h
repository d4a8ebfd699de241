// The friend chat ("/friend_chat"): the friend's name in the title bar, one page of messages in
// bubbles (own ones at the right) in the chats' message list (only the rows in view are built),
// and the input bar with the emoji picker under it, built when first opened. Works on the route's
// FriendChatLogic; owned by the router.
#pragma once

#include "framework/one_shot_timer.h"

#include <QWidget>
#include <memory>

struct Message;

class FriendChatLogic;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace velmora_common {
class ChatListView;
class EmojiLayout;
} // namespace velmora_common

class FriendChatPage : public QWidget {
    Q_OBJECT
public:
    explicit FriendChatPage(QWidget* parent = nullptr);

    FriendChatLogic* logic() const { return m_logic; }
    QPlainTextEdit* inputField() const { return m_input; }
    QToolButton* emojiButton() const { return m_emoji; }
    QToolButton* sendButton() const { return m_send; }
    // Null until the picker is first opened.
    velmora_common::EmojiLayout* emojiPicker() const { return m_picker; }
    velmora_common::ChatListView* messageList() const { return m_list; }
    // The message rows built for the view, oldest first.
    QList<QWidget*> rows() const;

    // Puts `emoji` in place of the input's selection, the cursor right after it.
    void onEmojiSelected(const QString& emoji);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPicker(bool shown);
    void scrollToBottom();
    QWidget* messageRow(const Message& message) const;

    FriendChatLogic* m_logic;
    velmora_common::ChatListView* m_list;
    QVBoxLayout* m_column;
    QToolButton* m_emoji;
    QPlainTextEdit* m_input;
    QToolButton* m_send;
    velmora_common::EmojiLayout* m_picker = nullptr;
    int m_rowsWidth = 0;
    // From a change the logic asks to scroll for to the scroll: the rows are laid out first.
    const std::unique_ptr<OneShotTimer> m_scrollDelay = OneShotTimer::create();
};
