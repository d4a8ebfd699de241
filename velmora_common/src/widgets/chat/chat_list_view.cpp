/*
 * Lays out a reversed message list by hand: model signals, scrolling, resizing and finished loads
 * lead to relayout(), which sums the row heights, sets the scroll range, builds and measures the
 * rows near the view and places them. Positions count upwards from the content's bottom through
 * m_bottoms, so an older page grows the far end and moves nothing in view. m_heights is keyed by
 * message id and outlives row changes, while m_realised is keyed by row number and must be
 * renumbered before relayout() runs.
 */
#include "widgets/chat/chat_list_view.h"

#include "utils/im_logger.h"
#include "widgets/chat/chat_message_model.h"
#include "widgets/progress_ring.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace velmora_common {

ChatListView::ChatListView(ChatMessageModel* model, ItemBuilder itemBuilder,
    std::function<QCoro::Task<bool>()> onScrollToBottomLoad, std::function<void()> onScrollToTop, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_itemBuilder(std::move(itemBuilder))
    , m_onScrollToBottomLoad(std::move(onScrollToBottomLoad))
    , m_onScrollToTop(std::move(onScrollToTop))
    , m_hasMore(bool(m_onScrollToBottomLoad))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    m_spinner = new ProgressRing(2, viewport());
    m_spinner->setFixedSize(20, 20);
    QPalette palette = m_spinner->palette();
    palette.setColor(QPalette::Highlight, QColor(0xFF0089FF));
    m_spinner->setPalette(palette);
    m_spinner->hide();

    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { onRowsInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex&, int first, int last) { onRowsRemoved(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to) { onDataChanged(from.row(), to.row()); });
    // Row numbers mean nothing after a reset, so the row widgets go; m_heights stays, and a
    // message that comes back at the same width starts from its measured height.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        for (QWidget* widget : std::as_const(m_realised))
            delete widget;
        m_realised.clear();
        relayout();
    });
    relayout();
    // The first page is asked for as soon as the list exists.
    _onScrollToBottomLoadMore();
}

ChatListView::~ChatListView() = default;

QString ChatListView::idOf(int row) const
{
    return m_model->message(row).clientMsgID.value_or(QString());
}

int ChatListView::rowHeight(int row) const
{
    const auto found = m_heights.constFind(idOf(row));
    return found != m_heights.cend() && found->width == viewport()->width() ? found->height : kEstimatedRowHeight;
}

void ChatListView::sumHeights()
{
    // Every row counts the estimate but those measured at this width, which are found through
    // the model's index: the sum does not look each of 10,000 rows up.
    const int count = m_model->rowCount();
    const int width = viewport()->width();
    QVector<int> heights(count, kEstimatedRowHeight);
    for (auto it = m_heights.cbegin(); it != m_heights.cend(); ++it) {
        const int row = it->width == width ? m_model->rowOf(it.key()) : -1;
        if (row >= 0 && row < count)
            heights[row] = it->height;
    }
    // One entry more than there are rows: heights 64, 100 and 64 give 0, 64, 164, 228, so row 1
    // reaches from 64 up to 164 and the last entry is the total.
    m_bottoms.resize(count + 1);
    m_bottoms[0] = 0;
    for (int row = 0; row < count; ++row)
        m_bottoms[row + 1] = m_bottoms[row] + heights[row];
}

int ChatListView::measure(QWidget* widget) const
{
    const int width = viewport()->width();
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int ChatListView::offset() const
{
    return verticalScrollBar()->maximum() - verticalScrollBar()->value();
}

int ChatListView::maxOffset() const
{
    return verticalScrollBar()->maximum();
}

void ChatListView::setOffset(int offset)
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() - std::clamp(offset, 0, maxOffset()));
}

QList<int> ChatListView::realisedRows() const
{
    QList<int> rows = m_realised.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QWidget* ChatListView::rowWidget(int row) const
{
    return m_realised.value(row);
}

void ChatListView::dropRow(int row)
{
    delete m_realised.take(row);
}

void ChatListView::updateScrollRange()
{
    const int count = m_model ? m_model->rowCount() : 0;
    const int rows = m_bottoms.isEmpty() ? 0 : m_bottoms.back();
    const int content = rows + (m_hasMore && count > 0 ? kLoadMoreHeight : 0) + kTopSpace;
    // The distance from the bottom stays what it was.
    const int keep = offset();
    // Signals are blocked so that the new range and value do not come back through
    // scrollContentsBy() in the middle of a layout.
    QSignalBlocker blocker(verticalScrollBar());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() - std::clamp(keep, 0, maxOffset()));
}

void ChatListView::relayout()
{
    // setOffset() in the loop moves the scroll bar and re-enters through scrollContentsBy(); the
    // flag turns that inner call away, as it would drop or build rows under the running loop.
    if (m_layingOut || !m_model)
        return;
    m_layingOut = true;
    const int count = m_model->rowCount();
    const int width = viewport()->width();
    const int height = viewport()->height();

    sumHeights();
    updateScrollRange();

    // Realise the rows within the margin around the view; measure them and keep the view where
    // it was (heights that change below the view move the offset with them).
    for (int pass = 0; pass < 8; ++pass) { // until the measured rows fill the range
        const int from = offset() - kRealiseMargin;
        const int to = offset() + height + kRealiseMargin;
        // The first row holds the lower limit, the last reaches the upper one. With 100 rows of
        // 64, offset 1000 and height 600 the limits are 600 and 2000, which gives rows 9 to 31. A
        // lower limit under the newest row gives -1, clamped to 0.
        const auto first = std::upper_bound(m_bottoms.begin(), m_bottoms.end(), from) - m_bottoms.begin() - 1;
        const auto last = std::lower_bound(m_bottoms.begin(), m_bottoms.end(), to) - m_bottoms.begin();
        const int firstRow = std::clamp(int(first), 0, count);
        const int lastRow = std::clamp(int(last), 0, count) - 1;
        for (int row : m_realised.keys())
            if (row < firstRow || row > lastRow)
                dropRow(row);
        int shift = 0;
        bool changed = false;
        for (int row = firstRow; row <= lastRow; ++row) {
            QWidget* widget = m_realised.value(row);
            if (!widget) {
                widget = m_itemBuilder(m_model->message(row), row);
                widget->setParent(viewport());
                m_realised.insert(row, widget);
                ++m_rowsBuilt;
            }
            const int measured = measure(widget);
            const int before = rowHeight(row);
            if (measured != before) {
                m_heights.insert(idOf(row), {width, measured});
                changed = true;
                // A row wholly below the view shifts the offset: measured at 100 instead of 64 it
                // adds 36, so the messages on screen stay put. Other rows grow upwards, away from
                // the bottom anchor.
                if (m_bottoms[row + 1] <= offset())
                    shift += measured - before;
            }
        }
        // With no height changed, m_bottoms matches the rows built. Otherwise another pass is due,
        // since rows shorter than the estimate let more rows into the margin.
        if (!changed)
            break;
        const int keep = offset() + shift;
        sumHeights();
        updateScrollRange();
        setOffset(keep);
    }

    // Place what is realised: a short list starts at the top, a long one keeps its bottom.
    const int total = m_bottoms.isEmpty() ? 0 : m_bottoms.back();
    const int content = total + (m_hasMore && count > 0 ? kLoadMoreHeight : 0) + kTopSpace;
    // base is where row 0's bottom edge lies in the viewport. Height 600 and offset 100 put it at
    // 700, so a newest row of 64 starts at 636, out of view.
    const int base = content <= height ? content : height + offset();
    for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it) {
        const int row = it.key();
        const int rowTop = base - m_bottoms[row + 1];
        it.value()->setGeometry(0, rowTop, width, m_bottoms[row + 1] - m_bottoms[row]);
        it.value()->show();
    }
    // The spinner turns only while it is in view: above the oldest of 10,000 rows it would wake
    // the UI thread every frame for nothing. An empty list waiting for its first page shows it in
    // the rows' place.
    const bool firstPage = count == 0 && m_loading;
    // In the strip of 44 above the oldest row, the ring of 20 starts 32 above that row, which
    // leaves 12 on either side.
    const QPoint spinnerAt((width - m_spinner->width()) / 2,
        firstPage ? kTopSpace : base - total - (kLoadMoreHeight + m_spinner->height()) / 2);
    const bool spinning = m_hasMore && (firstPage || (count > 0 && spinnerAt.y() + m_spinner->height() > 0));
    m_spinner->setVisible(spinning);
    if (spinning)
        m_spinner->move(spinnerAt);
    m_layingOut = false;
}

void ChatListView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ChatListView::scrollContentsBy(int, int)
{
    relayout();
    _scrollListener();
}

void ChatListView::onRowsInserted(int first, int last)
{
    // Renumbered first, so that relayout() does not take the widgets for other messages: one
    // insert at row 0 turns row 3 into row 4. Older pages come in past the last row and change no
    // number.
    const int count = last - first + 1;
    QHash<int, QWidget*> moved;
    for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it)
        moved.insert(it.key() >= first ? it.key() + count : it.key(), it.value());
    m_realised = std::move(moved);
    // A new message at the bottom keeps a reader who scrolled up where they were.
    const int keep = offset();
    relayout();
    // The offset from before the insert grows by the new rows' height: 300 and a row of 80 give
    // 380. At 0 the reader is at the bottom and the new message comes into view.
    if (first == 0 && keep > 0)
        setOffset(keep + m_bottoms.value(count));
}

void ChatListView::onRowsRemoved(int first, int last)
{
    const int count = last - first + 1;
    QHash<int, QWidget*> kept;
    for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it) {
        if (it.key() >= first && it.key() <= last)
            delete it.value();
        else
            kept.insert(it.key() > last ? it.key() - count : it.key(), it.value());
    }
    m_realised = std::move(kept);
    relayout();
}

void ChatListView::onDataChanged(int first, int last)
{
    // A realised row is built anew by relayout(); the others are built from the model when they
    // come near the view.
    for (int row = first; row <= last; ++row)
        if (m_realised.contains(row))
            dropRow(row);
    relayout();
}

void ChatListView::refreshRows()
{
    if (!m_refresher) {
        for (int row : m_realised.keys())
            dropRow(row);
    } else {
        for (auto it = m_realised.cbegin(); it != m_realised.cend(); ++it)
            m_refresher(it.value(), m_model->message(it.key()));
    }
    relayout();
}

void ChatListView::_scrollListener()
{
    // The list is reversed, so "bottom" here is the oldest end. When everything fits, both ends
    // are at 0 and this test wins.
    if (offset() >= maxOffset()) {
        Logger::print(QStringLiteral("-------------ChatListView scroll to bottom"));
        _onScrollToBottomLoadMore();
    } else if (offset() <= 0) {
        Logger::print(QStringLiteral("-------------ChatListView scroll to top"));
        if (m_onScrollToTop)
            m_onScrollToTop();
    }
}

void ChatListView::_onScrollToBottomLoadMore()
{
    // One request at a time: another scroll to the oldest end while one is pending would load
    // the same page twice.
    if (m_loading || !m_onScrollToBottomLoad)
        return;
    // The returned task is dropped: a QCoro task starts at once and carries on without its handle.
    // m_loading is therefore set before this call returns.
    loadMore(this);
}

QCoro::Task<void> ChatListView::loadMore(QPointer<ChatListView> self)
{
    self->m_loading = true;
    if (self->m_model->rowCount() == 0)
        self->relayout();
    bool more = self->m_hasMore;
    try {
        // The view may be destroyed during the wait, so self is tested before it is used again.
        // The named local keeps the task alive in the coroutine's frame while it is awaited.
        auto loading = self->m_onScrollToBottomLoad();
        more = co_await loading;
    } catch (const std::exception& error) {
        Logger::print(QStringLiteral("ChatListView load failed: %1").arg(QString::fromUtf8(error.what())));
        // A failed load leaves m_hasMore as it was and lets the next scroll to the oldest end ask
        // again.
        if (self)
            self->m_loading = false;
        co_return;
    }
    if (!self)
        co_return;
    self->m_loading = false;
    self->m_hasMore = more;
    self->relayout();
}

} // namespace velmora_common
