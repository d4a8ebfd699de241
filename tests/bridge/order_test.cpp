// Order, wake-ups and lifetime: each core thread's callbacks are posted complete and in the order
// it made them, by one posting thread that wakes once for many events of a burst, and unloading
// the bridge frees the events still queued.
#include "bridge_fixture.h"
#include "fake_core.h"
#include "fake_runtime.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Fires `count` new-message events whose data is "<thread>:<number>", numbered from 0.
void fireSequence(int thread, int count)
{
    for (int number = 0; number < count; ++number) {
        const std::string data = std::to_string(thread) + ":" + std::to_string(number);
        fakeCoreFire("OnRecvNewMessage", nullptr, nullptr, nullptr, data.c_str());
    }
}

// The thread and number of a posted text that fireSequence made.
std::pair<int, int> sequenceOf(const std::string& text)
{
    int thread = -1;
    int number = -1;
    EXPECT_EQ(std::sscanf(text.c_str(), R"({"method":"OnRecvNewMessage","data":"%d:%d"})", &thread, &number), 2)
        << text;
    return {thread, number};
}

// Whether the thread `tid` of this process sleeps (on a lock, a condition or a join). Reads
// /proc without allocating, so as not to contend with the thread it looks at.
bool asleep(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(tid));
    const int file = open(path, O_RDONLY);
    if (file < 0)
        return false;
    char stat[512];
    const ssize_t size = read(file, stat, sizeof stat - 1);
    close(file);
    if (size <= 0)
        return false;
    stat[size] = '\0';
    const char* afterName = std::strrchr(stat, ')');
    return afterName != nullptr && std::strncmp(afterName, ") S", 3) == 0;
}

TEST_F(BridgeTest, EachCoreThreadsCallbacksArriveCompleteAndInOrder)
{
    constexpr int kThreads = 2;
    constexpr int kPerThread = 50'000;
    std::vector<std::thread> core;
    for (int thread = 0; thread < kThreads; ++thread)
        core.emplace_back(fireSequence, thread, kPerThread);
    for (auto& thread : core)
        thread.join();
    ASSERT_TRUE(fake_runtime::waitForAttempts(kThreads * kPerThread, std::chrono::minutes(2)));

    std::vector<int> next(kThreads, 0);
    for (const auto& posted : fake_runtime::posted()) {
        const auto [thread, number] = sequenceOf(posted.text);
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << posted.text;
        ASSERT_EQ(number, next[thread]) << "thread " << thread;
        ++next[thread];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kPerThread));
    EXPECT_EQ(fake_runtime::postingThreads().size(), 1u);
}

// The times the thread `tid` went to sleep of its own accord so far.
long sleepsOf(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/status", int(tid));
    FILE* status = std::fopen(path, "r");
    if (status == nullptr)
        return -1;
    long sleeps = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &sleeps) == 1)
            break;
    std::fclose(status);
    return sleeps;
}

// Whether the thread `tid` of this process waits with no deadline (a futex wait without a time-out,
// as on a condition with none), not in a timed wait (a hold) nor running.
bool waitsWithoutDeadline(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(tid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    long number = -1;
    unsigned long long address = 0;
    unsigned long long operation = 0;
    unsigned long long value = 0;
    unsigned long long timeout = 1;
    const int read = std::fscanf(file, "%ld %llx %llx %llx %llx", &number, &address, &operation, &value, &timeout);
    std::fclose(file);
    return read == 5 && number == SYS_futex && timeout == 0;
}

// Events 20 µs apart, as a burst of pushes comes: the posting thread takes many at each wake-up
// instead of sleeping and waking for every one. A lone event still goes at once.
TEST_F(BridgeTest, ABurstWakesThePostingThreadOnceForManyEvents)
{
    fakeCoreFire("OnConnectSuccess", nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fake_runtime::waitForAttempts(1));
    const pid_t poster = *fake_runtime::postingThreads().begin();
    // Past the hold that followed that event: the posting thread waits for the next one.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waitsWithoutDeadline(poster) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitsWithoutDeadline(poster));
    const long before = sleepsOf(poster);

    constexpr int kEvents = 1000;
    for (int number = 0; number < kEvents; ++number) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        const std::string data = "0:" + std::to_string(number);
        fakeCoreFire("OnRecvNewMessage", nullptr, nullptr, nullptr, data.c_str());
        while (std::chrono::steady_clock::now() < next) { }
    }
    ASSERT_TRUE(fake_runtime::waitForAttempts(1 + kEvents));
    EXPECT_LT(sleepsOf(poster) - before, kEvents / 4);
}

TEST_F(BridgeTest, UnloadingWithEventsQueuedFreesThemAndDropsLateCallbacks)
{
    constexpr int kQueued = 10'000;
    fake_runtime::holdPosts();
    fireSequence(0, kQueued);
    ASSERT_TRUE(fake_runtime::waitForAttempts(1)); // the first post waits, the rest are queued

    // The core still holds the callback while the bridge unloads.
    std::atomic<pid_t> unloadingThread{0};
    std::thread unloading([&] {
        unloadingThread = gettid();
        bridge.reset();
    });
    while (unloadingThread == 0)
        std::this_thread::yield();
    // Asleep once the unload waits for the posting thread, which finishes its post when released.
    for (int tries = 0; tries < 5000 && !asleep(unloadingThread); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fakeCoreFire("OnRecvNewMessage", nullptr, nullptr, nullptr, "late");
    RegisterCallback(nullptr, 0);
    fake_runtime::releasePosts();
    unloading.join();

    EXPECT_FALSE(LoadedBridge::isLoaded());
    const auto posted = fake_runtime::posted();
    EXPECT_LT(posted.size(), size_t(kQueued));
    for (size_t i = 0; i < posted.size(); ++i)
        ASSERT_EQ(sequenceOf(posted[i].text), std::make_pair(0, int(i)));
    // What was never posted was freed: the leak sanitizer checks at exit.
}

} // namespace
