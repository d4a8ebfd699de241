// The project-creation chat's page ("项目创建"): the title bar with the assistant's avatar, the
// messages (Markdown answers, typing dots while answering, the suggested questions under the last
// answer) and the input row. Owned by the route "/create_task"; works on its Create_taskLogic.
#pragma once

#include <QWidget>

class Create_taskLogic;
class WorkflowInputRow;
class WorkflowMessageList;

class CreateTaskPage : public QWidget {
    Q_OBJECT
public:
    explicit CreateTaskPage(QWidget* parent = nullptr);

    Create_taskLogic* logic() const { return m_logic; }
    WorkflowMessageList* messageList() const { return m_list; }
    WorkflowInputRow* inputRow() const { return m_input; }

private:
    void syncCaret();

    Create_taskLogic* m_logic;
    WorkflowMessageList* m_list;
    WorkflowInputRow* m_input;
    bool m_wasLoading = false;
};
