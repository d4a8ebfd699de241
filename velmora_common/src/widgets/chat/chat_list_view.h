// The scrolling list of a conversation's message rows, drawn reversed: row 0 (the newest) sits at
// the bottom. Only the rows in view plus a margin exist as widgets; the heights of the others are
// kept per message and width (estimated until laid out) and the list stays anchored at the
// bottom. At the oldest end it asks the page for an older page (one request at a time) with a
// spinner above the oldest row while more may come; at the newest end it tells the page. Without
// a loader the list is one page: no request, no spinner.
// Owned by the page; the model and the row builder are the page's.
#pragma once

#include "models/message.h"

#include <QAbstractScrollArea>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <functional>

namespace velmora_common {

class ChatMessageModel;
class ProgressRing;

class ChatListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const Message& message, int row)>;
    // Refreshes a realised row in place (multi-select, names); rows are rebuilt when absent.
    using ItemRefresher = std::function<void(QWidget* row, const Message& message)>;

    static constexpr int kEstimatedRowHeight = 64;
    static constexpr int kLoadMoreHeight = 44;
    static constexpr int kTopSpace = 10;
    // How far beyond the viewport rows are kept realised.
    static constexpr int kRealiseMargin = 400;

    ChatListView(ChatMessageModel* model, ItemBuilder itemBuilder,
        std::function<QCoro::Task<bool>()> onScrollToBottomLoad, std::function<void()> onScrollToTop,
        QWidget* parent = nullptr);
    ~ChatListView() override;

    void setItemRefresher(ItemRefresher refresher) { m_refresher = std::move(refresher); }

    bool hasMore() const { return m_hasMore; }
    bool loadPending() const { return m_loading; }
    // The distance from the newest end: 0 at the bottom, maxOffset() at the oldest end.
    int offset() const;
    int maxOffset() const;
    void setOffset(int offset);

    // Realised row widgets by row; rows built since the view was made.
    QList<int> realisedRows() const;
    QWidget* rowWidget(int row) const;
    int rowsBuilt() const { return m_rowsBuilt; }
    ProgressRing* loadMoreView() const { return m_spinner; }

    // Every realised row is refreshed in place (or rebuilt without a refresher).
    void refreshRows();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct RowHeight {
        int width = 0;
        int height = 0;
    };

    void relayout();
    void updateScrollRange();
    int rowHeight(int row) const;
    // Fills m_bottoms: the distance from the bottom to each row's bottom edge, the total last.
    void sumHeights();
    int measure(QWidget* widget) const;
    QString idOf(int row) const;
    void dropRow(int row);
    void onRowsInserted(int first, int last);
    void onRowsRemoved(int first, int last);
    void onDataChanged(int first, int last);
    void _scrollListener();
    void _onScrollToBottomLoadMore();
    static QCoro::Task<void> loadMore(QPointer<ChatListView> self);

    QPointer<ChatMessageModel> m_model;
    ItemBuilder m_itemBuilder;
    ItemRefresher m_refresher;
    std::function<QCoro::Task<bool>()> m_onScrollToBottomLoad;
    std::function<void()> m_onScrollToTop;
    // Older pages may come; never without a loader (a list of one page).
    bool m_hasMore;
    bool m_loading = false;
    bool m_layingOut = false;
    int m_rowsBuilt = 0;
    QHash<QString, RowHeight> m_heights;
    QHash<int, QWidget*> m_realised; // by row
    QVector<int> m_bottoms; // content distance from the bottom to each row's top
    ProgressRing* m_spinner = nullptr;
};

} // namespace velmora_common
