// The people picker's view: a title bar, the search box ("搜索人名", searched on submit) and the
// people by section; picking shows each person's state and "确认", which hands the picks back,
// otherwise a tap opens the user card. Subclassed by the member picker and the friend list;
// owned by the router.
#pragma once

#include <QWidget>

class PeoplePickerLogic;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class PeoplePickerPage : public QWidget {
    Q_OBJECT
public:
    PeoplePickerPage(PeoplePickerLogic* logic, const QString& title, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }
    // "加载中..." in the list's place until the people come.
    QLabel* loadingLabel() const { return m_loading; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void rebuild();

    PeoplePickerLogic* m_logic;
    QLineEdit* m_search;
    QListWidget* m_list;
    QLabel* m_loading;
    QPushButton* m_confirm;
};
