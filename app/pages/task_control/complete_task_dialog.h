// The completion dialog of a task: "处理情况" with a box of at most 250 characters (longer input
// is cut while typing), "取消" and "确定". "确定" sends the completion and closes the dialog only
// when it succeeded; it is off while the request runs. Owned by the router's dialog.
#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class TaskControlController;

class CompleteTaskDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 250;
    static inline const QString kName = QStringLiteral("task_complete");

    CompleteTaskDialog(TaskControlController* controller, QString taskId, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void confirm();
    void limitLength();

    QPointer<TaskControlController> m_controller;
    QString m_taskId;
    QPlainTextEdit* m_editor;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

// Shows the dialog over the page; a tap outside does not close it.
void showCompleteTaskDialog(TaskControlController* controller, const QString& taskId);
