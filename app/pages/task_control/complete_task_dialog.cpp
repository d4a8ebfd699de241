/*
 * Lets the user describe how a task was handled and sends that text through the controller. Each
 * change of the text runs limitLength(), so confirm() reads a text that is already within the
 * limit. The request's answer comes back to a callback that either closes the route with true or
 * turns the confirm button on again. Both the controller and the dialog are held by guarded
 * pointers, as either may be gone before the other is done with it.
 */
#include "pages/task_control/complete_task_dialog.h"

#include "components/common/dialog_frame.h"
#include "framework/router.h"
#include "pages/task_control/task_control_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The length of `text` in characters (a surrogate pair counts once).
int completionCharacters(const QString& text)
{
    return int(text.toUcs4().size());
}

// The first `count` characters of `text`, never half a surrogate pair.
QString completionPrefix(const QString& text, int count)
{
    qsizetype at = 0;
    // For "a😀b" and a count of 2, `at` goes 0, 1, 3, so the emoji stays whole. A lone high
    // surrogate at the very end counts as one unit, which keeps `at` within the text.
    for (int taken = 0; taken < count && at < text.size(); ++taken)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return text.left(at);
}

QPushButton* completionButton(const QString& text, const QString& sheet)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(36);
    button->setStyleSheet(sheet);
    return button;
}

} // namespace

CompleteTaskDialog::CompleteTaskDialog(TaskControlController* controller, QString taskId, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_taskId(std::move(taskId))
    , m_editor(new QPlainTextEdit)
    , m_cancel(completionButton(QStringLiteral("取消"),
          QStringLiteral("QPushButton { background: #F0F0F0; border: none; border-radius: 6px; padding: 0 18px; }")))
    , m_confirm(completionButton(QStringLiteral("确定"),
          QStringLiteral("QPushButton { background: #2578FF; color: white; border: none; border-radius: 6px; "
                         "padding: 0 18px; } QPushButton:disabled { background: #9DBDF5; }")))
{
    setObjectName(QStringLiteral("completeTaskDialog"));
    setFixedWidth(360);
    QVBoxLayout* column = dialogFrame(this, QMargins(20, 20, 20, 16));
    column->addWidget(dialogTitle(QStringLiteral("处理情况"), 16));
    m_editor->setPlaceholderText(QStringLiteral("简单描述任务处理情况"));
    m_editor->setFixedHeight(120);
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #F7F8FA; border: none; border-radius: 8px; padding: 6px; }"));
    column->addWidget(m_editor);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(m_editor, &QPlainTextEdit::textChanged, this, &CompleteTaskDialog::limitLength);
    connect(m_cancel, &QPushButton::clicked, this, [] { Router::instance().back(); });
    connect(m_confirm, &QPushButton::clicked, this, &CompleteTaskDialog::confirm);
}

// Measures characters, not UTF-16 units: 250 emoji outside the basic plane fit, though they take
// 500 units.
void CompleteTaskDialog::limitLength()
{
    const QString text = m_editor->toPlainText();
    if (completionCharacters(text) <= kMaxLength)
        return;
    // setPlainText() would emit textChanged and enter this slot again.
    const QSignalBlocker blocker(m_editor);
    m_editor->setPlainText(completionPrefix(text, kMaxLength));
    // setPlainText() leaves the cursor at the start; without this move, the next typed character
    // would land before the text.
    m_editor->moveCursor(QTextCursor::End);
}

void CompleteTaskDialog::confirm()
{
    // The guarded pointer is null once the controller is destroyed; there is then nobody to send
    // through.
    if (!m_controller)
        return;
    // Stays off until `finish` runs, so a second click can't send the completion twice.
    m_confirm->setEnabled(false);
    QPointer<CompleteTaskDialog> self(this);
    auto finish = [self](bool done) {
        if (!self)
            return;
        // back() acts on the top route, so it is called only while this dialog is that route. A
        // failed request turns the button on again, with the text kept for another try.
        if (done && Router::instance().stack().endsWith(CompleteTaskDialog::kName))
            Router::instance().back(true);
        else
            self->m_confirm->setEnabled(true);
    };
    QCoro::connect(m_controller->sendCompletion(m_taskId, m_editor->toPlainText()), this, finish);
}

void showCompleteTaskDialog(TaskControlController* controller, const QString& taskId)
{
    // The builder holds a guarded pointer, so a controller destroyed before the dialog is built
    // arrives as null, which confirm() checks for.
    QPointer<TaskControlController> guard(controller);
    auto build = [guard, taskId] { return new CompleteTaskDialog(guard, taskId); };
    Router::instance().dialog(build, {.name = CompleteTaskDialog::kName, .barrierDismissible = false});
}
