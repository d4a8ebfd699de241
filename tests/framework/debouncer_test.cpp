/*
 * Checks when debouncers and throttles run the callbacks given to them, on a clock that moves only
 * through advance(). Each test declares its ManualTimers first: timers made while it lives are
 * manual ones, and they refer back to it, so it has to be destroyed after their owners. The
 * callbacks append to a list or count, which shows both which call won and when.
 */
#include "framework/debouncer.h"
#include "manual_timers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Debouncer, TwoDebouncersDoNotCancelEachOther)
{
    ManualTimers time;
    Debouncer save(40);
    Debouncer regroup(40);
    QStringList ran;

    save.call([&ran] { ran << "save 1"; });
    regroup.call([&ran] { ran << "regroup"; });
    save.call([&ran] { ran << "save 2"; });

    time.advance(100ms);
    // Both delays end at 40 ms, and which of the two runs first is not what is tested, so the list
    // is sorted.
    ran.sort();
    EXPECT_EQ(ran, QStringList({"regroup", "save 2"}));
}

TEST(Debouncer, EveryCallStartsTheDelayAgain)
{
    ManualTimers time;
    Debouncer debouncer(100);
    QStringList ran;

    debouncer.call([&ran] { ran << "1"; });
    time.advance(60ms);
    debouncer.call([&ran] { ran << "2"; });
    time.advance(60ms); // 120 ms after the first call, 60 after the second
    // The third call comes at 120 ms and is due at 220: 99 ms later nothing has run, and one more
    // millisecond runs the last callback alone.
    debouncer.call([&ran] { ran << "3"; });
    time.advance(99ms);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(debouncer.isPending());
    time.advance(1ms);
    EXPECT_EQ(ran, QStringList{"3"});
    EXPECT_FALSE(debouncer.isPending());
}

TEST(Debouncer, ABoundedOneRunsAtMostTheBoundAfterTheFirstCallItHolds)
{
    ManualTimers time;
    Debouncer debouncer(100);
    debouncer.setMaxWait(250ms);
    QStringList ran;

    for (int key = 1; key <= 6; ++key) { // a call every 60 ms: the delay alone never ends
        debouncer.call([&ran, key] { ran << QString::number(key); });
        time.advance(60ms);
    }
    // Calls at 0..300 ms: the first run at 250 ms carries the fifth; the sixth starts a new bound.
    EXPECT_EQ(ran, QStringList{"5"});
    EXPECT_TRUE(debouncer.isPending());
    // The loop ends at 360 ms. The sixth call came at 300, so its delay ends at 400, well before
    // its own bound at 550.
    time.advance(100ms);
    EXPECT_EQ(ran, QStringList({"5", "6"}));
    time.advance(1000ms);
    EXPECT_EQ(ran, QStringList({"5", "6"}));
}

TEST(Debouncer, CancelAndFlush)
{
    ManualTimers time;
    Debouncer debouncer(1000);
    int runs = 0;
    debouncer.call([&runs] { ++runs; });
    debouncer.cancel();
    // After a cancel there is nothing held, so a flush has nothing to run.
    debouncer.flush();
    time.advance(2000ms);
    EXPECT_EQ(runs, 0);

    debouncer.call([&runs] { ++runs; });
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
    // The flush took the call away from the timer: passing its 1000 ms does not run it a second
    // time.
    time.advance(2000ms);
    EXPECT_EQ(runs, 1);
}

TEST(Throttle, RunsTheFirstCallOfABurstAfterTheInterval)
{
    ManualTimers time;
    Throttle throttle(40);
    Throttle other(40);
    QStringList ran;

    EXPECT_TRUE(throttle.call([&ran] { ran << "first"; }));
    time.advance(20ms);
    // A call inside the interval is dropped and reported as false; it neither replaces the first
    // callback nor moves the end at 40 ms.
    EXPECT_FALSE(throttle.call([&ran] { ran << "second"; }));
    EXPECT_TRUE(other.call([&ran] { ran << "other"; }));
    EXPECT_TRUE(ran.isEmpty());

    time.advance(20ms); // the first interval ends; the other has 20 ms to go
    EXPECT_EQ(ran, QStringList{"first"});
    // The interval is over, so this one is accepted at 40 ms and due at 80. The other throttle,
    // called at 20, is due at 60 and runs in between.
    EXPECT_TRUE(throttle.call([&ran] { ran << "later"; }));
    time.advance(20ms);
    EXPECT_EQ(ran, QStringList({"first", "other"}));
    time.advance(20ms);
    EXPECT_EQ(ran, QStringList({"first", "other", "later"}));
}
