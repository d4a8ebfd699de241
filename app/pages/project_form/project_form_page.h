// The create form's view over the route's ProjectFormController: the name, end date and member
// rows, the note and the "提交" button. Owned by the route "/project_form".
#pragma once

#include <QWidget>

class ProjectFormController;
class QLabel;
class QLineEdit;
class QPushButton;

class ProjectFormPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectFormPage(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* dateRow() const { return m_date; }
    QPushButton* memberRow() const { return m_members; }
    QPushButton* submitButton() const { return m_submit; }
    QWidget* nameBox() const { return m_nameBox; }

    // Opens the member picker sheet.
    void showMemberPicker();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void pickDate();

    ProjectFormController* m_controller;
    QWidget* m_nameBox;
    QLineEdit* m_name;
    QPushButton* m_date;
    QPushButton* m_members = nullptr;
    QPushButton* m_submit;
};
