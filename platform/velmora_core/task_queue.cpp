/*
 * Runs posted jobs one after another on a thread that the constructor starts. post() appends under
 * the mutex and wakes that thread; the destructor sets the stop flag, wakes it and joins it, so
 * destruction blocks until the jobs already queued have run.
 */
#include "task_queue.h"

#include <pthread.h>

namespace velmora_core {

// thread_ is the last member declared, so the mutex, the queue and the flag exist before run()
// touches them.
TaskQueue::TaskQueue()
    : thread_([this] { run(); })
{
}

TaskQueue::~TaskQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TaskQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TaskQueue::run()
{
    pthread_setname_np(pthread_self(), "velmora-core"); // the core's own time, told apart from its host's
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop request alone does not end the loop; it returns once the queue is empty too.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called without the mutex, so a job may itself post another.
        job();
    }
}

} // namespace velmora_core
