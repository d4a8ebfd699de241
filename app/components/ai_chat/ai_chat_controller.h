// The assistant chat panel's controller: one opening per AI assistant item of a project (a task
// history or a task clock); the service starts the conversation with "--", offers its suggested
// questions and, for task histories, takes follow-up questions. Registered at the first opening
// and reused; each opening resets the conversation and drops the previous opening's reply.
#pragma once

#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"

#include <QCoroTask>
#include <QVariantMap>

class CompAiChatController : public Controller {
    Q_OBJECT
public:
    CompAiChatController();

    WorkflowChat* chat() const { return m_chat; }
    // {"type": "task_history" | "task_clock", "id", "project_id"}.
    const QVariantMap& args() const { return m_args; }
    bool isTaskClock() const;

    // Prepares an opening; fails ("网络请求异常: ...") when the suggested questions cannot be had.
    QCoro::Task<void> init(QVariantMap args);

private:
    WorkflowChat* m_chat;
    QVariantMap m_args{{"type", QString()}, {"id", QString()}, {"project_id", QString()}};
    quint64 m_opening = 0;
};
