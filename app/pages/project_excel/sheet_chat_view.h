// The spreadsheet assistant's chat: the current conversation's messages as bubbles (the user's on
// the right in light blue, the others on the left in light grey), under an answer the spinner of
// a file still being made or the "下载内容" button, and the input with its send button (Enter
// breaks the line; only the button sends). Rebuilt on every controller update; a piece of an answer
// rebuilds its own bubble only. Owned by the page.
#pragma once

#include <QWidget>

class ProjectExcelController;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class SheetChatView : public QWidget {
    Q_OBJECT
public:
    explicit SheetChatView(ProjectExcelController* controller, QWidget* parent = nullptr);

    QPlainTextEdit* input() const { return m_input; }
    QPushButton* sendButton() const { return m_send; }
    // The bubbles in list order.
    QList<QWidget*> bubbles() const { return m_bubbles; }

private:
    void rebuild();
    // The bubbles whose messages `ids` name (the engine's rebuild ids).
    void rebuildBubbles(const QStringList& ids);
    QWidget* buildMessageBubble(int index);

    ProjectExcelController* m_controller;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
    QPlainTextEdit* m_input;
    QPushButton* m_send;
    QList<QWidget*> m_bubbles;
};
