/*
 * Tells callers when a widget comes into view or leaves it, when the application changes between
 * foreground and background, and drops input focus on a press. AppLifecycleSource translates Qt's
 * application states into the signal FocusDetector listens to. In FocusDetector, show, hide, move,
 * resize and scroll events start a short timer, whose report measures the child and fires
 * callbacks only on a change. Its two flags depend on each other: visibility is not updated in the
 * background, and foreground changes are ignored while the child is not visible.
 * TouchCloseSoftKeyboard works on its own, through event filters on a whole widget tree.
 */
#include "widgets/focus_detector.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora_common {

AppLifecycleSource::AppLifecycleSource(QObject* parent)
    : QObject(parent)
{
}

// Suspended leaves the switch and shares the final return, so a state not named here also counts
// as paused.
AppLifecycleState AppLifecycleSource::fromApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        break;
    }
    return AppLifecycleState::paused;
}

AppLifecycleSource* AppLifecycleSource::application()
{
    // The source belongs to qApp and dies with it; the QPointer then turns null, and a later call
    // makes a new one instead of returning a dangling pointer.
    static QPointer<AppLifecycleSource> source;
    if (!source) {
        source = new AppLifecycleSource(qApp);
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, source,
            [](Qt::ApplicationState state) { emit source->changed(fromApplicationState(state)); });
    }
    return source;
}

FocusDetector::FocusDetector(QWidget* child, Callbacks callbacks, AppLifecycleSource* lifecycle, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_callbacks(std::move(callbacks))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes this detector the child's parent, so the ancestors followed in eventFilter
    // begin above the detector.
    layout->addWidget(child);
    m_batch.setSingleShot(true);
    m_batch.setInterval(kReportIntervalMs);
    connect(&m_batch, &QTimer::timeout, this, &FocusDetector::report);
    // Without a source of its own the detector follows the application-wide one.
    connect(lifecycle ? lifecycle : AppLifecycleSource::application(), &AppLifecycleSource::changed, this,
        &FocusDetector::notifyPlaneTransition);
    child->installEventFilter(this);
}

// Layout changes and scrolling of the child or of any view around it schedule a report.
bool FocusDetector::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Only the child's own Show rebuilds the list. The old filters go first because the child
        // may meanwhile sit under other parents.
        if (watched == m_child) {
            // Follow the ancestors (and their scroll bars) once the child is placed.
            for (QObject* p : m_watched)
                if (p)
                    p->removeEventFilter(this);
            m_watched.clear();
            for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
                ancestor->installEventFilter(this);
                m_watched.append(ancestor);
                if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
                    // Scrolling can change what is visible without an event this filter handles,
                    // so the bars are followed directly. UniqueConnection keeps repeated shows
                    // from connecting the same bar twice.
                    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                        connect(
                            bar, &QScrollBar::valueChanged, this, &FocusDetector::scheduleReport, Qt::UniqueConnection);
                }
            }
        }
        scheduleReport();
        break;
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        scheduleReport();
        break;
    default:
        break;
    }
    return false;
}

void FocusDetector::scheduleReport()
{
    // A running timer is not restarted: a burst of events ends in one report, and steady scrolling
    // cannot put it off for ever.
    if (!m_batch.isActive())
        m_batch.start();
}

void FocusDetector::report()
{
    // A hidden child yields an empty rectangle, which counts as fraction 0 and so as lost.
    const QRectF visible = m_child->isVisible() ? QRectF(m_child->visibleRegion().boundingRect()) : QRectF();
    notifyVisibilityStatusChange(m_child->size(), visible);
}

void FocusDetector::notifyVisibilityStatusChange(const QSizeF& size, const QRectF& visible)
{
    // Reports in the background are dropped, and a child without height is skipped because the
    // height is the divisor below.
    if (!m_inForeground || size.height() <= 0)
        return;
    // Measures how far down the visible part ends. For a height of 200, a visible part from 0 to
    // 120 gives 0.6, and one from 50 to 200 gives 1.
    const qreal fraction = visible.isEmpty() ? 0 : (visible.top() + visible.height()) / size.height();
    // Gained needs exactly 1 and lost exactly 0; anything between keeps the last state, so a
    // half-scrolled child does not flicker between the two.
    if (!m_childVisible && fraction == 1) {
        m_childVisible = true;
        if (m_callbacks.onVisibilityGained)
            m_callbacks.onVisibilityGained();
    } else if (m_childVisible && fraction == 0) {
        m_childVisible = false;
        if (m_callbacks.onVisibilityLost)
            m_callbacks.onVisibilityLost();
    }
}

void FocusDetector::notifyPlaneTransition(AppLifecycleState state)
{
    if (!m_childVisible)
        return;
    // Inactive and hidden match neither branch. Going from resumed to inactive and back fires
    // nothing; only a paused in between makes the next resumed count as gained.
    if (state == AppLifecycleState::resumed && !m_inForeground) {
        m_inForeground = true;
        if (m_callbacks.onForegroundGained)
            m_callbacks.onForegroundGained();
    } else if (state == AppLifecycleState::paused && m_inForeground) {
        m_inForeground = false;
        if (m_callbacks.onForegroundLost)
            m_callbacks.onForegroundLost();
    }
}

TouchCloseSoftKeyboard::TouchCloseSoftKeyboard(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    watch(child);
}

// Filters the object and, by recursion, the widgets already below it; those added later are picked
// up through ChildAdded in eventFilter.
void TouchCloseSoftKeyboard::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool TouchCloseSoftKeyboard::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // A child may still be under construction when this event arrives, so nothing beyond its
        // being a widget is asked of it here.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            watch(child);
    } else if (event->type() == QEvent::MouseButtonPress) {
        // The field that has the focus loses it; the press goes on to the child.
        if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window())
            focused->clearFocus();
    }
    // The filter only observes; returning true would swallow the press before the widget under it
    // saw it.
    return false;
}

} // namespace velmora_common
