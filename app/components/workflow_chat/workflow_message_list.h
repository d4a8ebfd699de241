// The message list of a workflow chat: one row per record (answers and questions, other roles
// draw nothing), kept in step with the chat on every "counter" refresh and per answer piece;
// under the last record, when it is an answer, what the chat's tail builder gives (typing dots,
// chips, "使用内容"). A growing answer redraws its own row only. Owned by its panel or page.
#pragma once

#include "components/workflow_chat/chat_rows.h"
#include "components/workflow_chat/workflow_events.h"

#include <QPointer>
#include <QScrollArea>
#include <vector>

class Controller;
class WorkflowChat;
class QVBoxLayout;

class WorkflowMessageList : public QScrollArea {
    Q_OBJECT
public:
    // Builds what stands under the last record when it is an answer, or nullptr.
    using TailBuilder = std::function<QWidget*(const WorkflowRecord& last, bool loading)>;

    WorkflowMessageList(
        WorkflowChat* chat, Controller* owner, ChatRowStyle style, TailBuilder tail, QWidget* parent = nullptr);

    // Row widgets in order (AnswerRow, UserRow or an empty placeholder).
    QList<QWidget*> rows() const;
    AnswerRow* answerRow(int index) const;
    // Brings the rows in step with the chat's records.
    void sync();

private:
    struct Row {
        QString role;
        QString shown;
        QWidget* view;
    };
    QWidget* makeRow(const WorkflowRecord& record) const;
    void updateRow(int index);
    void placeTail();

    QPointer<WorkflowChat> m_chat;
    ChatRowStyle m_style;
    TailBuilder m_tail;
    QVBoxLayout* m_column;
    std::vector<Row> m_rows;
    QString m_tailKey;
};
