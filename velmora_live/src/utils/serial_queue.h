// Runs asynchronous jobs one after the other in the order they were added, never interleaved
// (the microphone and the speaker switches). Owned by its caller; jobs left when it goes are
// dropped.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <deque>
#include <functional>

class SerialQueue : public QObject {
    Q_OBJECT
public:
    using Job = std::function<QCoro::Task<void>()>;

    using QObject::QObject;
    void run(Job job);
    bool isIdle() const { return !m_running && m_jobs.empty(); }

private:
    QCoro::Task<void> drain();

    std::deque<Job> m_jobs;
    bool m_running = false;
};
