// The page of every route name that is not in the route table: a title and one row that leads
// back to the main window. Owned by the router.
#pragma once

#include <QWidget>

class QPushButton;

class NotfoundPage : public QWidget {
    Q_OBJECT
public:
    NotfoundPage();

    QPushButton* homeRow() const { return m_homeRow; }

private:
    QPushButton* m_homeRow;
};
