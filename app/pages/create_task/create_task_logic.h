// The project-creation chat ("项目创建"): a workflow chat under the code "create_project", its
// greeting and suggested questions, texts handed over by the conversation page or the bus, and the
// creation: an answer naming "project_id" confirms "创建项目成功！", leaves, reloads the board and
// signs IM in again. Closing the page reloads the board too. Lives while "/create_task" is open.
#pragma once

#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"
#include "framework/subject.h"

#include <QCoroTask>

class Create_taskLogic : public Controller {
    Q_OBJECT
public:
    static constexpr const char* kWorkflowCode = "create_project";
    static constexpr const char* kCreatedMark = "project_id";

    Create_taskLogic();

    WorkflowChat* chat() const { return m_chat; }
    // "ai_chat": opened from a message of a project conversation, whose text is sent at once.
    QString previous;
    // The input's selection, kept by the page (start and end in UTF-16 units; -1: none).
    int selectionStart = -1;
    int selectionEnd = -1;

    // Loads the greeting and the suggested questions; sends the handed-over text after them when
    // the page was opened from a conversation. A failure leaves the chat without them.
    QCoro::Task<void> init();
    // Puts `emoji` in place of the input's selection (at the end without one), the caret after it.
    void onEmojiSelected(const QString& category, const QString& emoji);

protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> confirmCreated();

    WorkflowChat* m_chat;
    Subscription m_handOver;
    bool m_confirming = false;
};
