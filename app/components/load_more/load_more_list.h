// A scrolling list that asks for more at its end: the page's content above a footer that tells the
// load-more state. Scrolling to the very end (or wheeling down when nothing scrolls) emits
// loadMore(); after a failed load a tap on the footer ("加载失败！点击重试") asks again. Owned by its
// page; the page's controller keeps the state.
#pragma once

#include <QScrollArea>

class QLabel;

enum class LoadMoreState { Idle, Loading, CanLoading, NoMore, Failed };

// The footer's text: "没有更多" only for a list that filled at least one page (`fullPage`).
QString loadMoreText(LoadMoreState state, bool fullPage);

class LoadMoreList : public QScrollArea {
    Q_OBJECT
public:
    explicit LoadMoreList(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    void setFooter(LoadMoreState state, bool fullPage);
    QString footerText() const;
    void setFooterVisible(bool visible);

signals:
    void loadMore();

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_content;
    QLabel* m_footer;
    LoadMoreState m_state = LoadMoreState::Idle;
};
