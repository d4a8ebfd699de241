/*
 * Offers a table whose one entry records posted texts, with the recorded state behind a single
 * mutex. A posting thread counts itself, waits while posts are held and is then refused or
 * recorded; tests wait on the same condition variable for a number of attempts. The state outlives
 * a test, so reset() has to separate tests.
 */
#include "fake_runtime.h"

#include <condition_variable>
#include <mutex>
#include <unistd.h>

namespace fake_runtime {
namespace {

std::mutex mutex;
std::condition_variable changed;
std::vector<Posted> received;
std::set<int64_t> closedPorts;
int attempts = 0;
std::set<pid_t> posters;
bool held = false;

bool postString(int64_t port, const char* text)
{
    std::unique_lock lock(mutex);
    ++attempts;
    posters.insert(gettid());
    changed.notify_all();
    // Unless posts are held, the lock is kept from the count to the record, so whoever sees the
    // attempt finds its text too.
    changed.wait(lock, [] { return !held; });
    if (closedPorts.count(port) != 0)
        return false;
    received.push_back({port, text});
    return true;
}

} // namespace

RuntimeApi* table(int major)
{
    static const RuntimeApiEntry entries[] = {
        {"Runtime_PostString", reinterpret_cast<void (*)()>(&postString)},
        {nullptr, nullptr},
    };
    static RuntimeApi api;
    // Each call refills the same object, so table(3) also changes the version seen through an
    // earlier pointer.
    api = {major, RUNTIME_API_DL_MINOR_VERSION, entries};
    return &api;
}

void reset()
{
    std::lock_guard lock(mutex);
    received.clear();
    closedPorts.clear();
    attempts = 0;
    posters.clear();
    held = false;
}

void closePort(int64_t port)
{
    std::lock_guard lock(mutex);
    closedPorts.insert(port);
}

void holdPosts()
{
    std::lock_guard lock(mutex);
    held = true;
}

void releasePosts()
{
    std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
}

int postAttempts()
{
    std::lock_guard lock(mutex);
    return attempts;
}

std::set<pid_t> postingThreads()
{
    std::lock_guard lock(mutex);
    return posters;
}

std::vector<Posted> posted()
{
    std::lock_guard lock(mutex);
    return received;
}

bool waitForAttempts(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [count] { return attempts >= count; });
}

} // namespace fake_runtime
