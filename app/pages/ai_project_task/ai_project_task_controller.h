// The group-task assistant: a workflow chat with one of the roles the server lists under
// "ai_project_task" (each role its own workflow key), the role's greeting and its suggested
// questions. Choosing a role starts a new conversation and types the role's greeting. Lives while
// the route "/ai_project_task" is open; closing it reloads the registered project board.
#pragma once

#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"
#include "framework/subject.h"

#include <QCoroTask>
#include <chrono>
#include <optional>

class AiProjectTaskController : public Controller {
    Q_OBJECT
public:
    struct Role {
        QString key;
        QString title;
        QString subTitle;
        QString welcome;
    };

    AiProjectTaskController();

    WorkflowChat* chat() const { return m_chat; }
    const QList<Role>& roles() const { return m_roles; }
    QString projectId;
    QString type;
    bool isLook() const { return type == QLatin1String("look"); }
    // The time between two typed UTF-16 units of a greeting.
    std::chrono::milliseconds typingStep{50};

    QCoro::Task<void> init();
    // Starts a new conversation with `role` and types its greeting; its suggested questions load
    // once the greeting stands complete.
    QCoro::Task<void> selectRole(Role role);
    // Types "@" + the role's title, then its welcome; false when a later greeting, a question or
    // the closing cut it short.
    QCoro::Task<bool> simulateStreamOutput(Role role);
    // The suggested questions of the role in force; a failure is only logged.
    QCoro::Task<void> parameters();
    // Sends the input; a greeting still typing stands complete first.
    void sendMsg();

protected:
    void onInit() override;
    void onClose() override;

private:
    void finishGreeting();

    WorkflowChat* m_chat;
    QList<Role> m_roles;
    Subscription m_bus;
    // Counts role changes, so questions of an earlier role do not land.
    quint64 m_roleSerial = 0;
    // The greeting being typed: its role, the text being typed (0 the title, 1 the welcome) and
    // whether that text has a record yet.
    struct Typing {
        quint64 serial = 0;
        Role role;
        int part = 0;
        bool placed = false;
    };
    std::optional<Typing> m_typing;
    quint64 m_typingSerial = 0;
};
