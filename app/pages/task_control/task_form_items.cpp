/*
 * Provides the labelled input boxes of the task forms. The base item draws the label, the box and
 * its error border, and leaves the box without a layout; each derived item installs one and puts
 * its input inside. Values the user enters leave through a callback, while setValue() only changes
 * what is shown, so an owner can write its state back without starting a loop.
 */
#include "pages/task_control/task_form_items.h"

#include "components/common/edit_line_height.h"
#include "components/common/rich_label.h"
#include "components/date_dialog/date_dialog.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kTaskBoxHeight = 56;

QString taskBoxSheet(bool marked)
{
    // The unmarked border is transparent rather than absent, so the content does not shift by a
    // pixel when the mark appears. The selector names the box, because a plain QFrame rule would
    // also reach labels and text edits inside it.
    return QStringLiteral("QFrame#taskFormBox { background: #F5F6F8; border-radius: 8px; border: 1px solid %1; }")
        .arg(marked ? QStringLiteral("#F04141") : QStringLiteral("transparent"));
}

const QString kTaskInputSheet = QStringLiteral("background: transparent; border: none; font-size: 14px;");

} // namespace

TaskFormItem::TaskFormItem(const QString& label, bool required, QWidget* parent)
    : QWidget(parent)
    , m_box(new QFrame)
    , m_required(required)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = richLabel(required ? QStringLiteral("<span style='color:#F04141'>*</span>"
                                                      "<span style='color:#8E9AB0'>%1</span>")
                                     : QStringLiteral("<span style='color:#8E9AB0'>%1</span>"),
        {label});
    column->addWidget(title);
    m_box->setObjectName(QStringLiteral("taskFormBox"));
    m_box->setMinimumHeight(kTaskBoxHeight);
    m_box->setStyleSheet(taskBoxSheet(false));
    column->addWidget(m_box);
}

void TaskFormItem::setMarked(bool marked)
{
    // An optional field never takes the mark. The comparison then uses the reduced value, so
    // marking an optional item changes nothing and returns early.
    marked = marked && m_required;
    if (marked == m_marked)
        return;
    m_marked = marked;
    m_box->setStyleSheet(taskBoxSheet(marked));
}

// Creates exactly one of the two inputs, QPlainTextEdit for more than one line and QLineEdit
// otherwise; the other pointer stays null, and the methods below choose by that.
TaskTextItem::TaskTextItem(const QString& label, bool required, const QString& hint, int lines,
    std::function<void(const QString&)> edited, QWidget* parent)
    : TaskFormItem(label, required, parent)
{
    auto* line = new QHBoxLayout(m_box);
    line->setContentsMargins(12, 4, 12, 4);
    if (lines > 1) {
        m_lines = new QPlainTextEdit;
        m_lines->setPlaceholderText(hint);
        m_lines->setStyleSheet(kTaskInputSheet);
        m_lines->setFixedHeight(editLinesHeight(m_lines->font(), lines) + 16);
        // textChanged also fires when the program sets the text, which is why setValue() blocks
        // signals for this input.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this, edited] { edited(m_lines->toPlainText()); });
        line->addWidget(m_lines);
    } else {
        m_line = new QLineEdit;
        m_line->setPlaceholderText(hint);
        m_line->setStyleSheet(kTaskInputSheet);
        // textEdited fires only for the user's edits, so setText() needs no blocker.
        connect(m_line, &QLineEdit::textEdited, this, edited);
        line->addWidget(m_line);
    }
}

// Writes only a differing value. Setting the same text again would move the cursor to the end
// while the user is typing in the middle.
void TaskTextItem::setValue(const QString& value)
{
    if (m_line && m_line->text() != value) {
        m_line->setText(value);
    } else if (m_lines && m_lines->toPlainText() != value) {
        const QSignalBlocker blocker(m_lines);
        m_lines->setPlainText(value);
    }
}

QString TaskTextItem::value() const
{
    return m_line ? m_line->text() : m_lines->toPlainText();
}

QWidget* TaskTextItem::input() const
{
    return m_line ? static_cast<QWidget*>(m_line) : m_lines;
}

// A date item is always required, so it shows the asterisk and can be marked.
TaskDateItem::TaskDateItem(
    const QString& label, const QString& emptyText, std::function<void(const QString&)> picked, QWidget* parent)
    : TaskFormItem(label, true, parent)
    , m_emptyText(emptyText)
    , m_text(plainLabel())
    , m_picked(std::move(picked))
{
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(m_box);
    line->setContentsMargins(12, 0, 12, 0);
    line->addWidget(m_text, 1);
    auto* arrow = new PlainLabel(QStringLiteral("›"));
    arrow->setStyleSheet(QStringLiteral("color: #B0B6C3; font-size: 20px;"));
    line->addWidget(arrow);
    // Starts with the hint text in its pale colour.
    setValue({});
}

void TaskDateItem::setValue(const QString& day)
{
    m_text->setText(day.isEmpty() ? m_emptyText : day);
    m_text->setStyleSheet(day.isEmpty() ? QStringLiteral("color: #B0B6C3; font-size: 14px;")
                                        : QStringLiteral("color: #1D1D1F; font-size: 14px;"));
}

QString TaskDateItem::shownText() const
{
    return m_text->text();
}

// Opens the date dialog and passes the chosen day to the callback. The item's own text stays as it
// is until the owner calls setValue().
void TaskDateItem::pick()
{
    QPointer<TaskDateItem> self(this);
    auto chosen = [self](const std::optional<QString>& day) {
        // An empty optional means no day was chosen, and the previous value stays.
        if (self && day)
            self->m_picked(*day);
    };
    QCoro::connect(date_dialog::pickDate(), this, chosen);
}

void TaskDateItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the item and released outside does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
    TaskFormItem::mouseReleaseEvent(event);
}
