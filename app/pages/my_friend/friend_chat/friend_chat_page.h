// The friend chat ("/friend_chat"): the friend's name in the title bar, one page of messages in
// bubbles (own ones at the right), and the input bar with the emoji picker under it. Works on the
// route's FriendChatLogic; owned by the router.
#pragma once

#include <QWidget>

class FriendChatLogic;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace velmora_common {
class EmojiLayout;
}

class FriendChatPage : public QWidget {
    Q_OBJECT
public:
    explicit FriendChatPage(QWidget* parent = nullptr);

    FriendChatLogic* logic() const { return m_logic; }
    QPlainTextEdit* inputField() const { return m_input; }
    QToolButton* emojiButton() const { return m_emoji; }
    QToolButton* sendButton() const { return m_send; }
    velmora_common::EmojiLayout* emojiPicker() const { return m_picker; }
    QScrollArea* messageList() const { return m_scroll; }
    // The message rows, in order.
    QList<QWidget*> rows() const;

    // Puts `emoji` in place of the input's selection, the cursor right after it.
    void onEmojiSelected(const QString& emoji);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void scrollToBottom();
    QWidget* messageRow(int index);

    FriendChatLogic* m_logic;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows;
    QToolButton* m_emoji;
    QPlainTextEdit* m_input;
    QToolButton* m_send;
    velmora_common::EmojiLayout* m_picker;
};
