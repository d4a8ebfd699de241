// The spreadsheet assistant page "/project_excel": the title bar "Excel助手", the conversation
// column and the chat of the current conversation. Where the page is too narrow for both, it
// shows one at a time: the chat, or the column that the title bar's "☰" opens until a
// conversation is chosen or "☰" is pressed again. Owned by its route; the controller comes from
// ProjectExcelBinding.
#pragma once

#include <QWidget>

class ConversationColumn;
class ProjectExcelController;
class QToolButton;
class SheetChatView;

class ProjectExcelPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectExcelPage(QWidget* parent = nullptr);

    ConversationColumn* column() const { return m_column; }
    SheetChatView* chat() const { return m_chat; }
    QToolButton* columnToggle() const { return m_columnToggle; }
    // As narrow as the chat alone: narrower than both panes, the page shows one at a time.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The conversation column's width beside the chat, and the least the chat keeps beside it.
    static constexpr int kColumnWidth = 280;
    static constexpr int kLeastChatWidth = 280;

    void placePanes();

    ProjectExcelController* m_controller;
    ConversationColumn* m_column;
    SheetChatView* m_chat;
    QToolButton* m_columnToggle;
};
