// The task review form ("任务审核"): a bottom sheet over the conversation page with the task's
// name, description and dates, which the reviewer may correct before approving ("通过审核") or
// rejecting ("拒绝"). Edits the conversation controller's review form; the controller submits.
#pragma once

#include "utils/json.h"
#include <QPointer>
#include <QWidget>

class AiChatController;
class QLineEdit;
class QPushButton;
class QFrame;

class TaskReviewForm : public QWidget {
    Q_OBJECT
public:
    TaskReviewForm(AiChatController* controller, Json record, QWidget* parent = nullptr);

    // Fills the controller's review form from `record` and opens the sheet; nothing (logged)
    // without a controller under the newest chat tag.
    static void show(const Json& record);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* descriptionField() const { return m_description; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* endButton() const { return m_end; }
    QPushButton* rejectButton() const { return m_reject; }
    QPushButton* approveButton() const { return m_approve; }
    // Whether a field is drawn with the red border.
    bool nameMarked() const;
    bool startMarked() const;
    bool endMarked() const;

private:
    QFrame* inputRow(const QString& label, bool required, QLineEdit*& field);
    QFrame* dateRow(const QString& label, QPushButton*& button);
    void pickDate(bool start);
    void submit(const QString& status);
    void refresh();

    QPointer<AiChatController> m_controller;
    Json m_record;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_end = nullptr;
    QPushButton* m_reject = nullptr;
    QPushButton* m_approve = nullptr;
    QFrame* m_nameBox = nullptr;
    QFrame* m_startBox = nullptr;
    QFrame* m_endBox = nullptr;
};
