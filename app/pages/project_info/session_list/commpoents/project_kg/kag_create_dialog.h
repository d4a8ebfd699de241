// The create dialog "新增知识库": Chinese and English names, description and password, bound to
// the controller's entries; "保存" runs ProjectKgMdController::createKAGkg and closes on success.
// The password entry is emptied when the dialog closes.
#pragma once

#include <QWidget>

class ProjectKgMdController;
class QLineEdit;
class QPlainTextEdit;

class KagCreateDialog : public QWidget {
    Q_OBJECT
public:
    explicit KagCreateDialog(ProjectKgMdController* controller, QWidget* parent = nullptr);
    ~KagCreateDialog() override;

    // Opens the dialog over the window.
    static void open(ProjectKgMdController* controller);

    void save();

signals:
    void saved();
    void closeRequested();

private:
    ProjectKgMdController* m_controller;
    QLineEdit* m_password = nullptr;
    bool m_saving = false;
};
