/*
 * Keeps a column of row widgets in step with a source of records. sync() reuses the leading rows
 * whose roles match, rebuilds the rest and then lets placeTail() put the builder's widget under
 * the last answer; updateRow() and appendToRow() touch a single row between syncs. The code relies
 * on row i standing for record i, and on the stretch staying the last item of the layout.
 * m_tailKey remembers what the tail was built for, so that it is not rebuilt on each piece.
 */
#include "components/workflow_chat/workflow_message_list.h"

#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"

#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

MessageSource MessageSource::of(WorkflowChat* chat)
{
    // The functions can outlive the chat, hence the guarded pointer. Once the chat is gone the
    // count is 0, but the record getter does not check, so ask it only for indexes below the count
    // just read.
    QPointer<WorkflowChat> source(chat);
    return {[source] { return source ? source->messages().size() : 0; },
        [source](qsizetype i) { return source->messages().at(i); }, [source] { return source && source->isLoading(); },
        [source] { return source ? source->suggestedQuestions.join(QChar(u'\n')) : QString(); }, {}};
}

WorkflowMessageList::WorkflowMessageList(
    MessageSource source, Controller* owner, ChatRowStyle style, TailBuilder tail, QWidget* parent)
    : QScrollArea(parent)
    , m_source(std::move(source))
    , m_style(std::move(style))
    , m_tail(std::move(tail))
{
    setObjectName(QStringLiteral("workflowMessageList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("workflowMessages"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(15);
    // Takes up the spare height so that a few rows stay at the top; new rows go in before it.
    m_column->addStretch();
    setWidget(content);
    setStyleSheet(QStringLiteral("QScrollArea, #workflowMessages { background: transparent; }"));
    owner->watch(this, QStringLiteral("counter"), [this] { sync(); });
    owner->watch(this, [this] { sync(); });
    sync();
}

WorkflowMessageList::WorkflowMessageList(
    WorkflowChat* chat, Controller* owner, ChatRowStyle style, TailBuilder tail, QWidget* parent)
    : WorkflowMessageList(MessageSource::of(chat), owner, std::move(style), std::move(tail), parent)
{
    chat->follow(verticalScrollBar());
    connect(chat, &WorkflowChat::recordChanged, this, &WorkflowMessageList::updateRow);
    connect(chat, &WorkflowChat::answerGrew, this, &WorkflowMessageList::appendToRow);
}

QList<QWidget*> WorkflowMessageList::rows() const
{
    QList<QWidget*> out;
    for (const Row& row : m_rows)
        out << row.view;
    return out;
}

AnswerRow* WorkflowMessageList::answerRow(int index) const
{
    // Gives null for an index out of range and for a row that is not an answer, so callers need
    // one test only.
    return index >= 0 && size_t(index) < m_rows.size() ? qobject_cast<AnswerRow*>(m_rows[size_t(index)].view) : nullptr;
}

QWidget* WorkflowMessageList::makeRow(const WorkflowRecord& record) const
{
    if (record.role == QLatin1String("system")) {
        auto* row = new AnswerRow(m_style);
        row->setContent(record.content);
        return row;
    }
    if (record.role == QLatin1String("user"))
        return new UserRow(record.content, m_style);
    // Even a role that draws nothing gets a widget, or the indexes of the rows after it would no
    // longer match their records.
    auto* nothing = new QWidget;
    nothing->setFixedHeight(0);
    return nothing;
}

void WorkflowMessageList::updateRow(int index)
{
    // Between syncs the rows and the source can differ in length, so the index is checked against
    // both.
    if (index < 0 || size_t(index) >= m_rows.size() || index >= m_source.count())
        return;
    const Row& row = m_rows[size_t(index)];
    const WorkflowRecord record = m_source.at(index);
    if (auto* answer = qobject_cast<AnswerRow*>(row.view)) {
        const QString& shown = answer->body()->answer();
        // With "abc" shown, a record "abcde" appends just "de", while "abX" or a shorter text
        // replaces the whole answer. Equal text leaves the row alone.
        if (record.content.size() > shown.size() && record.content.startsWith(shown))
            answer->appendContent(QStringView(record.content).sliced(shown.size()));
        else if (record.content != shown)
            answer->setContent(record.content);
    } else if (auto* question = qobject_cast<UserRow*>(row.view); question && question->text() != record.content) {
        question->setText(record.content);
    }
    // Runs even when the text is unchanged, since the marks can change on their own.
    markRow(index);
}

void WorkflowMessageList::markRow(int index)
{
    if (!m_source.marks)
        return;
    const RowMarks marks = m_source.marks(index);
    QWidget* view = m_rows[size_t(index)].view;
    if (auto* answer = qobject_cast<AnswerRow*>(view)) {
        answer->setCut(marks.cut);
    } else if (auto* question = qobject_cast<UserRow*>(view)) {
        std::function<void()> resend;
        if (marks.unsent) // the row may have moved by the time of the press
            resend = [this, view] {
                for (size_t i = 0; i < m_rows.size(); ++i)
                    if (m_rows[i].view == view)
                        emit resendAsked(int(i));
            };
        // Called in both cases, so a question no longer marked unsent gets an empty function in
        // place of its earlier resend.
        question->setUnsent(std::move(resend));
    }
}

void WorkflowMessageList::appendToRow(int index, const QString& piece)
{
    // A piece for a row that is not built yet is dropped here without loss: sync() builds the row
    // from the whole record.
    AnswerRow* answer = answerRow(index);
    if (!answer || index >= m_source.count())
        return;
    answer->appendContent(piece);
    placeTail();
}

void WorkflowMessageList::sync()
{
    const qsizetype count = m_source.count();
    size_t keep = 0;
    // The role decides which widget a row has, so a matching role means the row can be reused and
    // only its text brought up to date. Rows user, system, user against records user, system,
    // system keep two and rebuild the third.
    while (keep < m_rows.size() && qsizetype(keep) < count && m_rows[keep].role == m_source.at(qsizetype(keep)).role)
        ++keep;
    if (keep < m_rows.size()) {
        // Forces placeTail() to build again. Otherwise, when as many rows are added as removed,
        // the key could come out the same and the new last answer would stay without its tail.
        m_tailKey.clear();
        for (size_t i = keep; i < m_rows.size(); ++i) {
            m_column->removeWidget(m_rows[i].view);
            m_rows[i].view->hide();
            // Deletion waits for the event loop, as the sync may have been set off from within
            // this very row, for instance by its resend. Until then the row is only hidden.
            m_rows[i].view->deleteLater();
        }
        m_rows.resize(keep);
    }
    for (size_t i = 0; i < keep; ++i)
        updateRow(int(i));
    for (qsizetype i = qsizetype(keep); i < count; ++i) {
        const WorkflowRecord record = m_source.at(i);
        QWidget* view = makeRow(record);
        // The place just before the stretch: with two rows the layout holds three items, and the
        // new row goes in at 2.
        m_column->insertWidget(m_column->count() - 1, view);
        m_rows.push_back({record.role, view});
        markRow(int(i));
    }
    placeTail();
}

void WorkflowMessageList::placeTail()
{
    const qsizetype count = m_source.count();
    const bool loading = m_source.loading();
    const WorkflowRecord last = count > 0 ? m_source.at(count - 1) : WorkflowRecord{};
    // Three records, loading, an empty last one and no extra key give "3|1|1|". The first piece of
    // text turns this into "3|1|0|", and further pieces leave it so, which keeps the tail in place
    // while the answer grows. The extra key is filled in last, so a percent sign in it is not
    // taken for a placeholder.
    const QString key = count == 0 ? QString()
                                   : QStringLiteral("%1|%2|%3|%4")
                                         .arg(count)
                                         .arg(loading)
                                         .arg(last.content.isEmpty())
                                         .arg(m_source.tailKey ? m_source.tailKey() : QString());
    if (key == m_tailKey)
        return;
    m_tailKey = key;
    // The tail may hang under a row that is no longer the last, so it is taken off every answer
    // first.
    for (Row& row : m_rows)
        if (auto* answer = qobject_cast<AnswerRow*>(row.view))
            answer->setBelow(nullptr);
    AnswerRow* lastRow = m_rows.empty() ? nullptr : qobject_cast<AnswerRow*>(m_rows.back().view);
    // The builder sees the last record as it is when the key changes; text added later does not
    // call it again.
    if (lastRow && m_tail)
        lastRow->setBelow(m_tail(last, loading));
}
