/*
 * Stacks an empty-state widget and a load-more list and shows one of them at a time, as
 * showState() decides.
 */
#include "components/load_more/paged_rows.h"

#include "components/common/empty_state.h"

#include <QStackedLayout>
#include <QVBoxLayout>

PagedRows::PagedRows(const QMargins& margins, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_empty(emptyState())
{
    auto* holder = new QWidget;
    m_rows = new QVBoxLayout(holder);
    m_rows->setContentsMargins(margins);
    m_rows->setSpacing(spacing);
    m_list = new LoadMoreList(holder);
    m_states = new QStackedLayout(this);
    // Added first, so it is the current widget until showState() picks the list.
    m_states->addWidget(m_empty);
    m_states->addWidget(m_list);
}

bool PagedRows::showsEmptyState() const
{
    return m_states->currentWidget() == m_empty;
}

void PagedRows::showState(bool empty, LoadMoreState state, bool fullPage)
{
    m_states->setCurrentWidget(empty ? m_empty : static_cast<QWidget*>(m_list));
    // Updated even while the list is hidden, so its footer is current once it appears.
    m_list->setFooter(state, fullPage);
}
