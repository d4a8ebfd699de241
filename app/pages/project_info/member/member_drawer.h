// The project detail page's settings drawer: slides in from the right over 80 % of the window,
// "设置" with its close button, "项目结束时间" (the record's delay_end_time, else end_time; a tap
// picks a day from today on) and "保存". Redrawn on the controller's "drawer" updates; a tap
// outside closes it. Owned by its dialog route.
#pragma once

#include <QWidget>

class MemberController;
class QPushButton;

class MemberDrawer : public QWidget {
    Q_OBJECT
public:
    explicit MemberDrawer(MemberController* controller, QWidget* parent = nullptr);

    static void show(MemberController* controller);

    QPushButton* dateField() const { return m_date; }
    QPushButton* saveButton() const { return m_save; }

    // The date picker's choice, as the field's tap would give it.
    void pickDate();
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    MemberController* m_controller;
    QWidget* m_panel;
    QPushButton* m_date;
    QPushButton* m_save;
};
