// The project AI assistant page (`AiAssistPage`, route "/ai_assist"): the title bar with the
// project's name, the conversation (answers as Markdown that scrolls sideways when wide), and,
// unless opened to look, the quick items and the input bar. Everything acts through the
// registered AiAssistController.
#pragma once

#include <QWidget>

class AiAssistController;
class PullDownHeader;
class WorkflowInputRow;
class WorkflowMessageList;

class AiAssistPage : public QWidget {
    Q_OBJECT
public:
    explicit AiAssistPage(QWidget* parent = nullptr);

    WorkflowMessageList* list() const { return m_list; }
    PullDownHeader* pullDown() const { return m_pullDown; }
    WorkflowInputRow* inputRow() const { return m_input; }
    QWidget* quickItems() const { return m_quickItems; }

private:
    QWidget* makeQuickItems();

    AiAssistController* m_controller;
    WorkflowMessageList* m_list;
    PullDownHeader* m_pullDown;
    WorkflowInputRow* m_input = nullptr;
    QWidget* m_quickItems = nullptr;
};
