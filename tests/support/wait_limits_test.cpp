// The limits of the tests' waits stretch on a slow machine.
#include "wait_limits.h"

#include <QCoroTimer>
#include <QTimer>
#include <await.h>
#include <gtest/gtest.h>

namespace {

// A wait whose condition holds only after its nominal limit still succeeds when the factor in the
// environment stretches the limit past that time.
TEST(WaitLimitsTest, TheFactorFromTheEnvironmentStretchesEveryWait)
{
    const QByteArray before = qgetenv("TAVRIX_TEST_SLOWDOWN");
    qputenv("TAVRIX_TEST_SLOWDOWN", "8");
    bool held = false;
    QTimer::singleShot(300, [&] { held = true; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return held; }, 100));
    bool finished = false;
    QTimer::singleShot(300, [&] { finished = true; });
    EXPECT_NO_THROW(testing_support::await(
        [&]() -> QCoro::Task<void> {
            while (!finished)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        }(),
        100));
    if (before.isNull())
        qunsetenv("TAVRIX_TEST_SLOWDOWN");
    else
        qputenv("TAVRIX_TEST_SLOWDOWN", before);
}

TEST(WaitLimitsTest, TheFactorGrowsWithTheLoadUnlessSet)
{
    const struct {
        const char* setting;
        double build;
        double load;
        int cores;
        double factor;
    } cases[] = {
        {"", 1, 0, 8, 1},
        {"", 1, 8, 8, 2},
        {"", 1, 30, 8, 4.75},
        {"", 4, 2, 8, 5},
        {"", 1, 3, 0, 4}, // no core count: one core
        {"3", 1, 30, 8, 3},
        {"2.5", 4, 0, 8, 2.5},
        {"0.5", 1, 0, 8, 1}, // a limit never shrinks
        {"slow", 1, 8, 8, 2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(testing_support::slowdownFor(c.setting, c.build, c.load, c.cores), c.factor)
            << c.setting << " " << c.load;
    }
}

} // namespace
