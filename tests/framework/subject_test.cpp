/*
 * Checks how PublishSubject and BehaviorSubject deliver values through the event queue. Listeners
 * append what they receive to a list, and because delivery is queued, each test waits for the
 * expected number of calls before comparing contents and order.
 */
#include "framework/subject.h"

#include <QObject>
#include <await.h>
#include <gtest/gtest.h>

using testing_support::deliverQueued;
using testing_support::waitUntil;

TEST(Subject, BehaviorReplaysTheLatestValuePublishDoesNot)
{
    PublishSubject<int> plain;
    BehaviorSubject<int> replaying;
    plain.add(1);
    replaying.add(1);
    // Replaces the 1 before anyone listens, so replaySeen has to start with 2.
    replaying.add(2);

    QObject listener;
    QList<int> plainSeen;
    QList<int> replaySeen;
    plain.listen(&listener, [&plainSeen](int v) { plainSeen << v; });
    replaying.listen(&listener, [&replaySeen](int v) { replaySeen << v; });
    plain.add(3);
    replaying.add(3);

    ASSERT_TRUE(waitUntil([&] { return plainSeen.size() == 1 && replaySeen.size() == 2; }));
    // The wait ends as soon as the counts match; another round of delivery lets a surplus call
    // show up before the exact comparison.
    deliverQueued();
    EXPECT_EQ(plainSeen, QList<int>({3}));
    EXPECT_EQ(replaySeen, QList<int>({2, 3}));
    EXPECT_EQ(replaying.value(), 3);
}

TEST(Subject, DeliveryIsQueuedInFiringOrder)
{
    PublishSubject<QString> subject;
    QObject first;
    QObject second;
    QStringList seen;
    bool insideAdd = false;
    bool calledInsideAdd = false;
    subject.listen(&first, [&](const QString& v) {
        calledInsideAdd |= insideAdd;
        seen << "first " + v;
    });
    subject.listen(&second, [&](const QString& v) {
        calledInsideAdd |= insideAdd;
        seen << "second " + v;
        // At this point b is already queued for both listeners, so c must reach them after it:
        // three values for two listeners make the six entries awaited below.
        if (v == "a")
            subject.add("c"); // fired from a listener: comes after what is already queued
    });

    insideAdd = true;
    subject.add("a");
    subject.add("b");
    insideAdd = false;
    EXPECT_TRUE(seen.isEmpty());

    ASSERT_TRUE(waitUntil([&seen] { return seen.size() == 6; }));
    EXPECT_FALSE(calledInsideAdd);
    EXPECT_EQ(seen, QStringList({"first a", "second a", "first b", "second b", "first c", "second c"}));
}

TEST(Subject, GoneOrCancelledListenersAreNeverCalled)
{
    BehaviorSubject<int> subject(0);
    auto gone = std::make_unique<QObject>();
    QObject stays;
    QObject cancelled;
    QList<int> seen;
    // Each listener marks its entries differently: a stray delivery of 1 would appear as -1 from
    // the first or 101 from the second.
    subject.listen(gone.get(), [&seen](int v) { seen << -v; });
    auto subscription = subject.listen(&cancelled, [&seen](int v) { seen << 100 + v; });
    subject.listen(&stays, [&seen](int v) { seen << v; });

    subject.add(1); // queued for all three
    // Both listeners end while their calls are still queued, so the test covers deliveries already
    // on their way, not just later ones.
    gone.reset();
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());

    ASSERT_TRUE(waitUntil([&seen] { return seen.size() == 2; }));
    deliverQueued();
    EXPECT_EQ(seen, QList<int>({0, 1}));
    EXPECT_TRUE(subject.hasListeners());
}
