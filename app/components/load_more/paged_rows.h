// A page's rows in a load-more list, or the empty state ("暂无数据") while there are none. The
// page fills rows() and, after each change, tells showState() whether it has rows and the list's
// load-more state. Owned by its page.
#pragma once

#include "components/load_more/load_more_list.h"

#include <QMargins>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;

class PagedRows : public QWidget {
    Q_OBJECT
public:
    PagedRows(const QMargins& margins, int spacing, QWidget* parent = nullptr);

    QVBoxLayout* rows() const { return m_rows; }
    LoadMoreList* list() const { return m_list; }
    bool showsEmptyState() const;
    // The empty state when `empty`, else the list with the footer for `state`.
    void showState(bool empty, LoadMoreState state, bool fullPage);

private:
    QWidget* m_empty;
    QVBoxLayout* m_rows;
    LoadMoreList* m_list;
    QStackedLayout* m_states;
};
