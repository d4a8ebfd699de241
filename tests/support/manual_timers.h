// Stands in for every OneShotTimer made while it lives: time moves only when the test calls
// advance(), which fires each timer that falls due, in the order of its deadline, and runs what
// each one queued (a coroutine resumed by it) before the next. A timer that outlives it (owned by
// a page the fixture closes later) stays inert.
#pragma once

#include "framework/one_shot_timer.h"

#include <QCoreApplication>
#include <QList>
#include <memory>

class ManualTimers {
public:
    ManualTimers()
    {
        OneShotTimer::setSourceForTests([clock = m_clock] { return std::make_unique<Timer>(clock); });
    }
    ~ManualTimers() { OneShotTimer::setSourceForTests({}); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    void advance(std::chrono::milliseconds by)
    {
        const auto end = m_clock->now + by;
        for (Timer* due = m_clock->next(end); due; due = m_clock->next(end)) {
            m_clock->now = due->m_deadline;
            due->m_active = false;
            emit due->timeout();
            QCoreApplication::sendPostedEvents();
        }
        m_clock->now = end;
    }

private:
    class Timer;

    struct Clock {
        std::chrono::milliseconds now{0};
        QList<Timer*> timers;

        // The active timer due first, by `end` at the latest.
        Timer* next(std::chrono::milliseconds end) const
        {
            Timer* first = nullptr;
            for (Timer* timer : timers)
                if (timer->m_active && timer->m_deadline <= end && (!first || timer->m_deadline < first->m_deadline))
                    first = timer;
            return first;
        }
    };

    class Timer final : public OneShotTimer {
    public:
        explicit Timer(std::shared_ptr<Clock> clock)
            : m_clock(std::move(clock))
        {
            m_clock->timers << this;
        }
        ~Timer() override { m_clock->timers.removeOne(this); }
        void start(std::chrono::milliseconds delay) override
        {
            m_deadline = m_clock->now + delay;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        const std::shared_ptr<Clock> m_clock;
        std::chrono::milliseconds m_deadline{0};
        bool m_active = false;
    };

    const std::shared_ptr<Clock> m_clock = std::make_shared<Clock>();
};
