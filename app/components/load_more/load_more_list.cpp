/*
 * Puts a page's content above a status label in a scroll area and turns three inputs into
 * loadMore(): the scroll bar arriving at its maximum, a downward wheel turn made at the end, and a
 * click on the footer after a failure. Emitting changes no state here; the listener reports back
 * through setFooter(), which also decides whether a click counts as a retry. Wheel turns at the
 * end emit again even while loading, so the listener has to cope with repeats.
 */
#include "components/load_more/load_more_list.h"

#include "framework/plain_label.h"
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

QString loadMoreText(LoadMoreState state, bool fullPage)
{
    switch (state) {
    case LoadMoreState::Idle:
        return QStringLiteral("上拉加载");
    case LoadMoreState::Loading:
        return QStringLiteral("加载中...");
    case LoadMoreState::CanLoading:
        return QStringLiteral("松手,加载更多");
    case LoadMoreState::NoMore:
        return fullPage ? QStringLiteral("没有更多") : QString();
    case LoadMoreState::Failed:
        return QStringLiteral("加载失败！点击重试");
    }
    return {};
}

LoadMoreList::LoadMoreList(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
    , m_content(content)
    , m_footer(plainLabel())
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("loadMoreBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    m_footer->setObjectName(QStringLiteral("loadMoreFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setFixedHeight(40);
    m_footer->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));
    // Mouse releases on the label reach eventFilter() this way, without a label subclass.
    m_footer->installEventFilter(this);
    column->addWidget(m_footer);
    // Takes up spare height, so short content stays at the top with the footer right below it.
    column->addStretch();
    setWidget(body);
    setFooter(LoadMoreState::Idle, false);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The test for 0 matters when everything fits: the maximum is then 0, and a range
        // shrinking back to 0 would otherwise count as reaching the end.
        if (value > 0 && value == verticalScrollBar()->maximum())
            emit loadMore();
    });
}

void LoadMoreList::setFooter(LoadMoreState state, bool fullPage)
{
    m_state = state;
    m_footer->setText(loadMoreText(state, fullPage));
    m_footer->setCursor(state == LoadMoreState::Failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool LoadMoreList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_footer && event->type() == QEvent::MouseButtonRelease && m_state == LoadMoreState::Failed)
        emit loadMore();
    return QScrollArea::eventFilter(watched, event);
}

QString LoadMoreList::footerText() const
{
    return m_footer->text();
}

void LoadMoreList::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

// Pulling up at the end: a wheel turn downwards while the list already shows its end.
void LoadMoreList::wheelEvent(QWheelEvent* event)
{
    // Read before the base class scrolls. A turn that only now arrives at the end is reported by
    // valueChanged, and reading afterwards would emit for it twice.
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    QScrollArea::wheelEvent(event);
    if (atEnd && event->angleDelta().y() < 0)
        emit loadMore();
}
