/*
 * Chooses where one-shot timers come from: the installed factory if there is one, otherwise a
 * QTimer behind the same interface. The coroutine pause goes through the same choice.
 */
#include "framework/one_shot_timer.h"

#include <QCoroSignal>
#include <QTimer>

namespace {

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer()
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &OneShotTimer::timeout);
    }
    void start(std::chrono::milliseconds delay) override { m_timer.start(delay); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

OneShotTimer::Source& installed()
{
    static OneShotTimer::Source source;
    return source;
}

} // namespace

std::unique_ptr<OneShotTimer> OneShotTimer::create()
{
    if (installed())
        return installed()();
    return std::make_unique<QtOneShotTimer>();
}

void OneShotTimer::setSourceForTests(Source source)
{
    installed() = std::move(source);
}

QCoro::Task<void> OneShotTimer::sleep(std::chrono::milliseconds delay)
{
    const auto timer = create();
    timer->start(delay);
    // The coroutine frame owns the timer, which keeps it alive until timeout() resumes the body
    // and the frame ends.
    co_await qCoro(timer.get(), &OneShotTimer::timeout);
}
