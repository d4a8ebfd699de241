/*
 * Sets up and takes down a freshly loaded bridge for each test, with a fake runtime and a fake
 * core on either side of it. SetUp() hands the bridge the runtime's function table before it
 * registers the callback, and postedFor() then fires a core event and returns the text that
 * arrives at the port. TearDown() releases posts before unloading, then checks that the bridge is
 * gone and that no posting thread has outlived it.
 */
#include "bridge_fixture.h"

#include "fake_core.h"
#include "fake_runtime.h"

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <thread>

// RTLD_NOLOAD loads nothing: the handle is null unless the fake core is already in the process.
void* fakeCoreModule()
{
    return dlopen("libtavrix_fake_core.so", RTLD_NOW | RTLD_NOLOAD);
}

namespace {

// Waits until the thread `tid` of this process is gone (an exiting thread may linger a moment).
bool waitUntilGone(pid_t tid)
{
    // Linux keeps a directory here for each live thread of the process, so its disappearance shows
    // that the thread has ended.
    const std::string path = "/proc/self/task/" + std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

void BridgeTest::SetUp()
{
    fake_runtime::reset();
    ASSERT_FALSE(LoadedBridge::isLoaded());
    bridge.emplace();
    ASSERT_EQ(bridge->initializeApiDL(fake_runtime::table()), 0);
    bridge->registerCallback(fakeCoreModule(), kPort);
}

void BridgeTest::TearDown()
{
    fake_runtime::releasePosts();
    unload();
    EXPECT_FALSE(LoadedBridge::isLoaded());
    for (const pid_t poster : fake_runtime::postingThreads())
        EXPECT_TRUE(waitUntilGone(poster)) << "the posting thread outlived the bridge";
}

void BridgeTest::unload()
{
    // The callback is cleared while the bridge is still loaded; bridge.reset() comes after it.
    RegisterCallback(nullptr, 0);
    bridge.reset();
}

std::string BridgeTest::postedFor(const char* method, const char* operationID, const char* callMethodName,
    std::optional<int32_t> errCode, const char* data)
{
    // The count is read before firing, as the post may happen on another thread at once. With 4
    // attempts so far, the wait is for the fifth. The newest post is taken as the answer, so calls
    // must not overlap.
    const int before = fake_runtime::postAttempts();
    int32_t code = errCode.value_or(0);
    // A missing errCode reaches the core as a null pointer, which keeps it distinct from an error
    // code of 0.
    fakeCoreFire(method, operationID, callMethodName, errCode ? &code : nullptr, data);
    EXPECT_TRUE(fake_runtime::waitForAttempts(before + 1));
    const auto posted = fake_runtime::posted();
    EXPECT_EQ(posted.back().port, kPort);
    return posted.back().text;
}
