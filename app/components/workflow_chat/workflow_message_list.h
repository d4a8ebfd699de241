// The message list of an assistant chat: one row per record (answers and questions, other roles
// draw nothing), kept in step with its source on every "counter" (and whole) refresh and per piece;
// under the last record, when it is an answer, what the chat's tail builder gives (typing dots,
// chips, "使用内容"). A growing answer redraws its own row only, and a piece announced to
// appendToRow costs what it adds: no row keeps a copy of the source's text (the source's next
// piece would copy it all) and nothing reads the whole answer. A source that gives marks shows a
// failed question with its resend and a cut answer as cut. Owned by its panel or page.
#pragma once

#include "components/workflow_chat/chat_rows.h"
#include "components/workflow_chat/workflow_events.h"

#include <QScrollArea>
#include <vector>

class Controller;
class WorkflowChat;
class QVBoxLayout;

// What a row shows of an exchange that did not come through: the question's send failed; what
// cut the answer (empty for a whole one).
struct RowMarks {
    bool unsent = false;
    QString cut;
};

// Where the rows come from: records with the roles "system" (answers) and "user".
struct MessageSource {
    std::function<qsizetype()> count;
    std::function<WorkflowRecord(qsizetype)> at;
    std::function<bool()> loading;
    // What else the tail shows (the suggested questions), so it is built again when that changes.
    std::function<QString()> tailKey;
    // The marks of the record at an index; none when not set.
    std::function<RowMarks(qsizetype)> marks;

    static MessageSource of(WorkflowChat* chat);
};

class WorkflowMessageList : public QScrollArea {
    Q_OBJECT
public:
    // Builds what stands under the last record when it is an answer, or nullptr.
    using TailBuilder = std::function<QWidget*(const WorkflowRecord& last, bool loading)>;

    WorkflowMessageList(
        MessageSource source, Controller* owner, ChatRowStyle style, TailBuilder tail = {}, QWidget* parent = nullptr);
    // The list of a workflow chat: its records, its scroll following and its grown answers.
    WorkflowMessageList(
        WorkflowChat* chat, Controller* owner, ChatRowStyle style, TailBuilder tail = {}, QWidget* parent = nullptr);

    // Row widgets in order (AnswerRow, UserRow or an empty placeholder).
    QList<QWidget*> rows() const;
    AnswerRow* answerRow(int index) const;
    // Brings the rows in step with the source.
    void sync();
    // Redraws the row at `index` when its text changed.
    void updateRow(int index);
    // The answer at `index` grew by `piece` (the row shows the text before it).
    void appendToRow(int index, const QString& piece);

signals:
    // "重新发送" was pressed under the failed question at `index`.
    void resendAsked(int index);

private:
    struct Row {
        QString role;
        QWidget* view;
    };
    QWidget* makeRow(const WorkflowRecord& record) const;
    void markRow(int index);
    void placeTail();

    MessageSource m_source;
    ChatRowStyle m_style;
    TailBuilder m_tail;
    QVBoxLayout* m_column;
    std::vector<Row> m_rows;
    QString m_tailKey;
};
