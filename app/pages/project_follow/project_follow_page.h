// The follow-up page "/project_follow": the title bar "项目跟进" (back reloads the detail page's
// progress), the time line of records, and for an editor the form with the progress slider in
// steps of 5 (never below the latest progress), the description and "提交". Owned by its route.
#pragma once

#include <QList>
#include <QWidget>

class ProjectFollowController;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

class ProjectFollowPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectFollowPage(QWidget* parent = nullptr);

    QWidget* form() const { return m_form; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QSlider* slider() const { return m_slider; }
    QLineEdit* descField() const { return m_desc; }
    QPushButton* submitButton() const { return m_submit; }
    // The time line's entries in list order.
    const QList<QWidget*>& entries() const { return m_entries; }

private:
    void rebuild();
    void showProgress();

    ProjectFollowController* m_controller;
    QVBoxLayout* m_timeline;
    QList<QWidget*> m_entries;
    QWidget* m_form;
    QLabel* m_progressLabel;
    QSlider* m_slider;
    QLineEdit* m_desc;
    QPushButton* m_submit;
};
