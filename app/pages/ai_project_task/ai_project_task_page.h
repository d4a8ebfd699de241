// The group-task assistant page (`AiProjectTaskPage`, route "/ai_project_task"): the title bar
// "群任务", the conversation with the role in force (its suggested questions as chips under the
// last idle answer) and, unless opened to look, the input row; an input of exactly "@" opens the
// role picker. Everything acts through the registered AiProjectTaskController.
#pragma once

#include <QWidget>

class AiProjectTaskController;
class WorkflowInputRow;
class WorkflowMessageList;

class AiProjectTaskPage : public QWidget {
    Q_OBJECT
public:
    explicit AiProjectTaskPage(QWidget* parent = nullptr);

    WorkflowMessageList* list() const { return m_list; }
    WorkflowInputRow* inputRow() const { return m_input; }

private:
    AiProjectTaskController* m_controller;
    WorkflowMessageList* m_list;
    WorkflowInputRow* m_input = nullptr;
};
