/*
 * run() starts the drain() coroutine only when none is active; jobs added meanwhile join the queue
 * it is emptying.
 */
#include "utils/serial_queue.h"

#include <QPointer>

void SerialQueue::run(Job job)
{
    m_jobs.push_back(std::move(job));
    if (!m_running)
        drain();
}

QCoro::Task<void> SerialQueue::drain()
{
    QPointer<SerialQueue> self(this);
    m_running = true;
    while (self && !m_jobs.empty()) {
        // Keeps the callable and its captures alive while the coroutine is suspended.
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        try {
            co_await job();
        } catch (const std::exception&) {
            // A failed switch is not reported.
        }
    }
    if (self)
        m_running = false;
}
