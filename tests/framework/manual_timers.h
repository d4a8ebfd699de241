// Stands in for every OneShotTimer made while it lives: time moves only when the test calls
// advance(), which fires each timer that falls due, in the order of its deadline.
#pragma once

#include "framework/one_shot_timer.h"

#include <QList>
#include <algorithm>

class ManualTimers {
public:
    ManualTimers()
    {
        OneShotTimer::setSourceForTests([this] { return std::make_unique<Timer>(*this); });
    }
    ~ManualTimers() { OneShotTimer::setSourceForTests({}); }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    void advance(std::chrono::milliseconds by)
    {
        const auto end = m_now + by;
        for (Timer* due = next(end); due; due = next(end)) {
            m_now = due->m_deadline;
            due->m_active = false;
            emit due->timeout();
        }
        m_now = end;
    }

private:
    class Timer final : public OneShotTimer {
    public:
        explicit Timer(ManualTimers& owner)
            : m_owner(owner)
        {
            m_owner.m_timers << this;
        }
        ~Timer() override { m_owner.m_timers.removeOne(this); }
        void start(std::chrono::milliseconds delay) override
        {
            m_deadline = m_owner.m_now + delay;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        ManualTimers& m_owner;
        std::chrono::milliseconds m_deadline{0};
        bool m_active = false;
    };

    // The active timer due first, by `end` at the latest.
    Timer* next(std::chrono::milliseconds end) const
    {
        Timer* first = nullptr;
        for (Timer* timer : m_timers)
            if (timer->m_active && timer->m_deadline <= end && (!first || timer->m_deadline < first->m_deadline))
                first = timer;
        return first;
    }

    std::chrono::milliseconds m_now{0};
    QList<Timer*> m_timers;
};
