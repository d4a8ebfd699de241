// The spreadsheet assistant page "/project_excel": the title bar "Excel助手", the conversation
// column and the chat of the current conversation. Owned by its route; the controller comes from
// ProjectExcelBinding.
#pragma once

#include <QWidget>

class ConversationColumn;
class ProjectExcelController;
class SheetChatView;

class ProjectExcelPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectExcelPage(QWidget* parent = nullptr);

    ConversationColumn* column() const { return m_column; }
    SheetChatView* chat() const { return m_chat; }

private:
    ProjectExcelController* m_controller;
    ConversationColumn* m_column;
    SheetChatView* m_chat;
};
