/*
 * Checks how the registry keeps controllers by type and tag, and when it starts, readies and
 * closes them. The controllers write their hooks into the shared lifecycle log, and most tests
 * compare that log with the expected order. Closing happens at once, whereas deletion and onReady
 * wait for the event loop, so several tests have to run or drain it before they look.
 */
#include "framework/registry.h"
#include "lifecycle_log.h"

#include <QPainter>
#include <QWidget>
#include <await.h>
#include <gtest/gtest.h>

using testing_support::deliverQueued;
using testing_support::waitUntil;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Both the registry and the log outlive a test. The log is cleared after the reset, so that
    // lines written while old controllers close cannot end up in the next test.
    void SetUp() override
    {
        Registry::resetInstance();
        lifecycleLog().clear();
    }
    void TearDown() override { Registry::resetInstance(); }

    static Registry& registry() { return Registry::instance(); }
};

// Counts the frames it draws and logs each one.
class FrameCounter : public QWidget {
public:
    int frames = 0;

protected:
    // Writing into the controllers' log puts frames and hooks into one sequence, which lets a test
    // tell that a frame came before onReady.
    void paintEvent(QPaintEvent*) override
    {
        ++frames;
        lifecycleLog() << "frame";
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

} // namespace

TEST_F(RegistryTest, FindByTagGivesThatInstance)
{
    auto* first = registry().put(std::make_unique<SessionController>("chat-1"), {.tag = "1"});
    auto* second = registry().put(std::make_unique<SessionController>("chat-2"), {.tag = "2"});
    auto* untagged = registry().put(std::make_unique<SessionController>("untagged"));

    EXPECT_EQ(registry().find<SessionController>("1"), first);
    EXPECT_EQ(registry().find<SessionController>("2"), second);
    EXPECT_EQ(registry().find<SessionController>(), untagged);
    // An unknown tag gives null; it does not fall back to the untagged instance.
    EXPECT_EQ(registry().find<SessionController>("3"), nullptr);
    EXPECT_EQ(registry().find<HomeController>("1"), nullptr) << "the type is part of the key";
    EXPECT_EQ(first->name(), "chat-1");
    EXPECT_EQ(second->name(), "chat-2");
}

TEST_F(RegistryTest, PutKeepsTheRegisteredInstance)
{
    auto* kept = registry().put(std::make_unique<HomeController>("first"));
    // put() takes over the second instance but keeps the first, and returns the kept one. A caller
    // must therefore use the returned pointer, not one to the object it passed in.
    auto* again = registry().put(std::make_unique<HomeController>("second"));

    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->name(), "first");
    EXPECT_EQ(lifecycleLog(), QStringList({"first:init"})) << "the refused instance never starts";
}

TEST_F(RegistryTest, LazyPutCreatesOnFirstFindOnly)
{
    int created = 0;
    registry().lazyPut<HomeController>([&created] {
        ++created;
        return std::make_unique<HomeController>("lazy");
    });
    // A lazy entry counts as registered before its instance exists.
    EXPECT_TRUE(registry().isRegistered<HomeController>());
    EXPECT_EQ(created, 0);

    auto* found = registry().find<HomeController>();
    // The second find gives the stored instance, so the factory has run once and there is a single
    // init line.
    EXPECT_EQ(registry().find<HomeController>(), found);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(lifecycleLog(), QStringList({"lazy:init"}));

    // A put of a lazily registered type gives the lazy instance.
    registry().lazyPut<LoginController>([] { return std::make_unique<LoginController>("lazy login"); });
    EXPECT_EQ(registry().put(std::make_unique<LoginController>("eager"))->name(), "lazy login");
}

TEST_F(RegistryTest, RemoveClosesOnceAndSparesPermanentEntries)
{
    // The QPointer turns null when the controller is deleted, which tells being closed from being
    // deleted.
    QPointer<HomeController> home = registry().put(std::make_unique<HomeController>("home"));
    registry().put(std::make_unique<SessionController>("app"), {.permanent = true});

    EXPECT_TRUE(registry().remove<HomeController>());
    // Nothing is left under this type, so the second removal reports false and does not close
    // again.
    EXPECT_FALSE(registry().remove<HomeController>());
    // A permanent entry refuses a plain removal and stays registered; the empty tag with true as
    // second argument forces it out.
    EXPECT_FALSE(registry().remove<SessionController>());
    EXPECT_TRUE(registry().isRegistered<SessionController>());
    EXPECT_TRUE(registry().remove<SessionController>({}, true));

    EXPECT_EQ(lifecycleLog(), QStringList({"home:init", "app:init", "home:close", "app:close"}));
    EXPECT_FALSE(home.isNull()) << "deleted only once control is back in the event loop";
    // Delivers the pending deferred deletions directly, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home.isNull());
}

TEST_F(RegistryTest, RouteLeavingClosesItsEntriesNewestFirst)
{
    {
        // Entries made while the scope lives belong to route 7. The inner block ends it, so the
        // controller registered below it belongs to no route and survives closeRoute(7).
        Registry::RouteScope scope(registry(), 7);
        registry().put(std::make_unique<HomeController>("older"));
        registry().lazyPut<LoginController>([] { return std::make_unique<LoginController>("never found"); });
        registry().put(std::make_unique<SessionController>("newer"));
    }
    registry().put(std::make_unique<LoggingController>("outside"));
    lifecycleLog().clear();

    registry().closeRoute(7);

    // The lazy login controller leaves no line: it was never found, so there was no instance to
    // close, but its entry is gone all the same.
    EXPECT_EQ(lifecycleLog(), QStringList({"newer:close", "older:close"}));
    EXPECT_FALSE(registry().isRegistered<LoginController>());
    EXPECT_TRUE(registry().isRegistered<LoggingController>());
}

TEST_F(RegistryTest, OnReadyRunsAfterTheNextFrameNotInsidePut)
{
    FrameCounter window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(waitUntil([&window] { return window.frames > 0; }));
    // Frames still pending from showing the window would otherwise be logged after the clear below
    // and be taken for the one that onReady waits for.
    deliverQueued(); // the frames already asked for
    lifecycleLog().clear();

    auto* controller = registry().put(std::make_unique<HomeController>("home"));

    EXPECT_EQ(lifecycleLog(), QStringList({"home:init"}));
    EXPECT_FALSE(controller->isReady());
    ASSERT_TRUE(waitUntil([controller] { return controller->isReady(); }));
    // Nothing in the test asks for a repaint after the put, and still one frame lies between init
    // and ready.
    EXPECT_EQ(lifecycleLog(), QStringList({"home:init", "frame", "home:ready"}));
}

// The start-up's order: the controllers start, then the window is shown, then the loop runs.
TEST_F(RegistryTest, OnReadyBeforeTheWindowIsShownWaitsForItsFirstFrame)
{
    FrameCounter window;
    window.resize(200, 100);
    auto* controller = registry().put(std::make_unique<HomeController>("home"));
    window.show();

    ASSERT_TRUE(waitUntil([controller] { return controller->isReady(); }));
    // Only the first three lines count, since a newly shown window may draw further frames before
    // the wait ends.
    EXPECT_EQ(lifecycleLog().mid(0, 3), QStringList({"home:init", "frame", "home:ready"}));
}

TEST_F(RegistryTest, OnReadyWithoutAWindowRunsOnTheNextTurnAndNeverAfterClose)
{
    auto* ready = registry().put(std::make_unique<HomeController>("home"));
    registry().put(std::make_unique<LoginController>("closed early"));
    // Closed before the loop has turned, so its onReady is still outstanding at this point.
    registry().remove<LoginController>();
    EXPECT_FALSE(ready->isReady());

    ASSERT_TRUE(waitUntil([ready] { return ready->isReady(); }));
    // Gives an onReady for the closed controller the chance to arrive, so that its absence from
    // the log means something.
    deliverQueued();
    EXPECT_EQ(lifecycleLog(), QStringList({"home:init", "closed early:init", "closed early:close", "home:ready"}));
}

TEST_F(RegistryTest, UpdatesReachViewsByTheirIds)
{
    HomeController controller;
    QObject view;
    QStringList rebuilt;
    controller.watch(&view, [&rebuilt] { rebuilt << "whole"; });
    controller.watch(&view, "chatContent", [&rebuilt] { rebuilt << "chatContent"; });
    controller.watch(&view, "footer", [&rebuilt] { rebuilt << "footer"; });

    // Without ids only the watcher without an id runs. With ids only the watchers of those ids
    // run, and ids that nobody watches are ignored.
    controller.update();
    controller.update({"chatContent", "elsewhere"});
    controller.update({"nobody"});

    EXPECT_EQ(rebuilt, QStringList({"whole", "chatContent"}));
}
