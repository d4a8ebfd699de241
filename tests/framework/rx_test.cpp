/*
 * Checks that Rx and RxList report changes to their listeners inside the changing call: no event
 * loop runs here, yet the collected values must match at the end.
 */
#include "framework/rx.h"

#include <QObject>
#include <gtest/gtest.h>

TEST(Rx, TellsListenersOfRealChangesOnly)
{
    Rx<QString> name("xx");
    QObject view;
    QStringList seen;
    name.listen(&view, [&seen](const QString& v) { seen << v; });

    name.set("xx");
    name = "张三";
    name.mutate([](QString& v) { v += "丰"; });

    EXPECT_EQ(seen, QStringList({"张三", "张三丰"}));
    EXPECT_EQ(name(), "张三丰");
}

TEST(Rx, ListTellsEachChangeAndDropsGoneListeners)
{
    RxList<int> list;
    auto view = std::make_unique<QObject>();
    QList<QList<int>> seen;
    list.listen(view.get(), [&seen](const QList<int>& items) { seen << items; });

    list.append(1);
    list.append({2, 3});
    list.removeAt(0);
    // No item of {2, 3} exceeds 5, so this removes nothing and must add no entry to seen.
    EXPECT_EQ(list.removeIf([](int v) { return v > 5; }), 0);
    list.assign({9});
    // With its view gone the listener must stay silent, so the clear below leaves no empty list in
    // seen.
    view.reset();
    list.clear();

    EXPECT_EQ(seen, QList<QList<int>>({{1}, {1, 2, 3}, {2, 3}, {9}}));
    EXPECT_TRUE(list.isEmpty());
}
