// An await that gives up leaves its task running: when the task ends later (a reply that comes
// late, one that fails late), nothing of the await that is gone is touched, the next await gets
// its own result and the program runs on. A program of its own: a fault here ends the process.
#include <QCoroTimer>
#include <await.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::AwaitTimeout;
using testing_support::waitUntil;

// Tasks whose await gave up and that have not ended yet.
int g_lateTasks = 0;

// Ends once `release` is set (a reply that comes when the server sends it), with `text` or, when
// `fails`, with an error.
QCoro::Task<std::string> answerOnceReleased(std::shared_ptr<bool> release, std::string text, bool fails)
{
    while (!*release)
        co_await QCoro::sleepFor(5ms);
    --g_lateTasks;
    if (fails)
        throw std::runtime_error(text);
    co_return text;
}

// Ends once every task whose await gave up has ended.
QCoro::Task<std::string> answerAfterTheLateTasks(std::string text)
{
    while (g_lateTasks > 0)
        co_await QCoro::sleepFor(5ms);
    co_await QCoro::sleepFor(20ms);
    co_return text;
}

// One call site for both awaits below, so that the second one's frame takes the place of the
// first one's.
[[gnu::noinline]] std::string awaitText(QCoro::Task<std::string> task, int timeoutMs)
{
    return await(std::move(task), timeoutMs);
}

TEST(AwaitTimeout, ATaskThatEndsAfterItsAwaitGaveUpLeavesTheNextAwaitItsOwnResult)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails late" : "answers late");
        auto release = std::make_shared<bool>(false);
        ++g_lateTasks;
        EXPECT_THROW(awaitText(answerOnceReleased(release, std::string(100, 'x'), fails), 50), AwaitTimeout);
        *release = true;
        // The given-up task ends while this one waits.
        EXPECT_EQ(awaitText(answerAfterTheLateTasks("own"), 5000), "own");
        EXPECT_EQ(g_lateTasks, 0);
    }
}

// The task of an await that gave up ends in the next test; awaits there work as before.
TEST(AwaitTimeout, TestsAfterAGivenUpAwaitRunAsUsual)
{
    auto release = std::make_shared<bool>(false);
    ++g_lateTasks;
    EXPECT_THROW(awaitText(answerOnceReleased(release, "late", true), 50), AwaitTimeout);
    QTimer::singleShot(0, [release] { *release = true; });
}

TEST(AwaitTimeout, AwaitsAfterALateTaskEndedWorkAsBefore)
{
    ASSERT_TRUE(waitUntil([] { return g_lateTasks == 0; }));
    EXPECT_EQ(await(answerAfterTheLateTasks("later")), "later");
    bool ran = false;
    await([&]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(1ms);
        ran = true;
    }());
    EXPECT_TRUE(ran);
}

} // namespace
