// The wallet log page ("/vip_log"): the controller's title, one card per row, a busy row while a
// page loads and "没有更多数据了" once the last page is known. A scroll that comes to rest at four
// fifths of the list or further asks for the next page. Owned by the router.
#pragma once

#include <QWidget>

class LogController;
class QLabel;
class QScrollArea;
class QVBoxLayout;

class LogPage : public QWidget {
    Q_OBJECT
public:
    explicit LogPage(QWidget* parent = nullptr);

    LogController* controller() const { return m_controller; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The rows' cards, top to bottom.
    QList<QWidget*> rowCards() const;
    QLabel* footer() const { return m_footer; }

private:
    void refresh();
    void scrollCameToRest();
    // Asks for the next page while the rows do not fill the view (nothing to scroll yet).
    void fillView();

    LogController* m_controller;
    QLabel* m_title;
    QScrollArea* m_scroll;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rows;
    QLabel* m_footer;
    int m_shownRows = 0;
};
