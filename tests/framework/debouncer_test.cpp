#include "framework/debouncer.h"

#include <await.h>
#include <gtest/gtest.h>

using testing_support::spin;
using testing_support::waitUntil;

TEST(Debouncer, TwoDebouncersDoNotCancelEachOther)
{
    Debouncer save(40);
    Debouncer regroup(40);
    QStringList ran;

    save.call([&ran] { ran << "save 1"; });
    regroup.call([&ran] { ran << "regroup"; });
    save.call([&ran] { ran << "save 2"; });

    ASSERT_TRUE(waitUntil([&ran] { return ran.size() == 2; }));
    spin(60);
    ran.sort();
    EXPECT_EQ(ran, QStringList({"regroup", "save 2"}));
}

TEST(Debouncer, CancelAndFlush)
{
    Debouncer debouncer(1000);
    int runs = 0;
    debouncer.call([&runs] { ++runs; });
    debouncer.cancel();
    debouncer.flush();
    EXPECT_EQ(runs, 0);

    debouncer.call([&runs] { ++runs; });
    debouncer.flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
}

TEST(Throttle, RunsTheFirstCallOfABurstAfterTheInterval)
{
    Throttle throttle(40);
    Throttle other(40);
    QStringList ran;

    EXPECT_TRUE(throttle.call([&ran] { ran << "first"; }));
    EXPECT_FALSE(throttle.call([&ran] { ran << "second"; }));
    EXPECT_TRUE(other.call([&ran] { ran << "other"; }));
    EXPECT_TRUE(ran.isEmpty());

    ASSERT_TRUE(waitUntil([&ran] { return ran.size() == 2; }));
    spin(60);
    ran.sort();
    EXPECT_EQ(ran, QStringList({"first", "other"}));
    EXPECT_TRUE(throttle.call([&ran] { ran << "later"; }));
}
