#include "settled.h"

#include "demo_client.h"
#include "framework/one_shot_timer.h"
#include "scene_steps.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace demo_client {

namespace {

// A one-shot timer counts as work about to come while it fires within this: a debounce, a
// scroll's settle, a frame the demo server sends a moment later, a notice that goes.
constexpr std::chrono::milliseconds kSoon{5000};

// A framework one-shot timer that stillMoving sees while it lives.
class WatchedTimer final : public OneShotTimer {
public:
    WatchedTimer()
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &OneShotTimer::timeout);
        all().insert(this);
    }
    ~WatchedTimer() override { all().remove(this); }

    void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    bool firesSoon() const { return m_timer.isActive() && m_timer.remainingTimeAsDuration() <= kSoon; }

    static QSet<const WatchedTimer*>& all()
    {
        static auto* timers = new QSet<const WatchedTimer*>; // timers may outlive the statics
        return *timers;
    }

private:
    QTimer m_timer;
};

// Delivers what is ready now, without waiting: posted events (layout requests among them), calls
// queued from other threads (the IM worker's answers, relayed twice) and timers due, bounded (a
// page may post again from each delivery); then the deletions queued, as a running event loop
// does: a dialog closed by a check's Router::back() from outside any event is gone, not hidden.
void deliverReady()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 50 && dispatcher->processEvents(QEventLoop::AllEvents); ++round) { }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The one-shot timers that fire soon: the framework's, and QTimer::singleShot's (the client's and
// the demo server's), which Qt makes children of the event dispatcher.
int timersFiringSoon()
{
    const auto& watched = WatchedTimer::all();
    int soon = int(
        std::count_if(watched.begin(), watched.end(), [](const WatchedTimer* timer) { return timer->firesSoon(); }));
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (QObject* timer : dispatcher->children())
        if (qstrcmp(timer->metaObject()->className(), "QSingleShotTimer") == 0)
            for (const QAbstractEventDispatcher::TimerInfo& info : dispatcher->registeredTimers(timer))
                soon += dispatcher->remainingTime(info.timerId) <= kSoon.count() ? 1 : 0;
    return soon;
}

QString nameOf(const QObject* object)
{
    const QObject* owner = object->parent();
    return QString::fromLatin1(object->metaObject()->className())
        + (owner ? QStringLiteral(" of ") + QString::fromLatin1(owner->metaObject()->className()) : QString());
}

} // namespace

void watchOneShotTimers()
{
    OneShotTimer::setSourceForTests([] { return std::make_unique<WatchedTimer>(); });
}

QStringList stillMoving()
{
    deliverReady();
    QStringList moving;
    if (sceneStepsPending())
        moving << QStringLiteral("the scene's steps");
    if (const int requests = requestsOnTheirWay(); requests > 0)
        moving << QStringLiteral("%1 requests").arg(requests);
    if (const int timers = timersFiringSoon(); timers > 0)
        moving << QStringLiteral("%1 timers").arg(timers);
    // Every shown window's: a menu or a viewer opens in one of its own.
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (const QAbstractAnimation* animation : top->findChildren<QAbstractAnimation*>())
            // One that loops for good never ends; one in a group ends with its group.
            if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0
                && !animation->group())
                moving << nameOf(animation);
    }
    return moving;
}

bool waitUntilSettled(QDeadlineTimer deadline, QStringList* moving)
{
    QStringList still;
    const bool settled = waitUntil(
        [&] {
            still = stillMoving();
            return still.isEmpty();
        },
        std::chrono::milliseconds(deadline.remainingTime()));
    if (moving)
        *moving = still;
    return settled;
}

} // namespace demo_client
