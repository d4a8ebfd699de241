/*
 * Watches the wheel on a list's viewport and runs a refresh coroutine when the user turns upwards
 * at the top, showing progress and outcome in this label. `m_busy` covers the whole cycle, from
 * the start of a pull until the result text is hidden again.
 */
#include "components/load_more/pull_down_header.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

PullDownHeader::PullDownHeader(QAbstractScrollArea* list, std::function<QCoro::Task<void>()> refresh, QWidget* parent)
    : PlainLabel(parent)
    , m_list(list)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("pullDownHeader"));
    setAlignment(Qt::AlignCenter);
    setFixedHeight(60);
    setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));
    hide();
    list->viewport()->installEventFilter(this);
}

bool PullDownHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && m_enabled && !m_busy) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->angleDelta().y() > 0
            && m_list->verticalScrollBar()->value() == m_list->verticalScrollBar()->minimum())
            pull();
    }
    // The wheel event is passed on rather than consumed, so the list still handles it.
    return QLabel::eventFilter(watched, event);
}

QCoro::Task<void> PullDownHeader::pull()
{
    if (m_busy || !m_enabled)
        co_return;
    // The header may be destroyed while the refresh is awaited; the members may be touched
    // afterwards only if this pointer is still set.
    QPointer<PullDownHeader> self(this);
    m_busy = true;
    setText(QStringLiteral("加载中..."));
    show();
    bool failed = false;
    try {
        co_await m_refresh();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    setText(failed ? QStringLiteral("加载失败") : QStringLiteral("加载完成"));
    // With `this` as context, the timer's call is dropped if the header goes away first.
    QTimer::singleShot(kResultMs, this, [this] {
        hide();
        m_busy = false;
    });
}
