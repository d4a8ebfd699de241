// Native ports: delivery on the owning thread, in order, and messages that wait for a handler.
#include "await.h"
#include "ports/native_ports.h"
#include "ports/runtime_api_dl.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(NativePorts, MessagesSentBeforeTheHandlerWaitAndArriveInOrder)
{
    ReceivePort port;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(port.sendPort().send(i));
    // Runs the delivery while no handler is set; the three messages must be kept, not dropped.
    testing_support::deliverQueued();

    std::vector<int> received;
    std::vector<size_t> drains; // how many had been handled each time the port ran dry
    // The second function is called when no message is left, not after each one.
    port.listen(
        [&](const PortMessage& message) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            received.push_back(std::any_cast<int>(message));
        },
        [&] { drains.push_back(received.size()); });
    port.sendPort().send(3);
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.size() == 4; }));
    EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 3}));
    port.sendPort().send(4);
    port.sendPort().send(5);
    ASSERT_TRUE(testing_support::waitUntil([&] { return drains.size() == 2; }));
    // The first run handles 0 to 3 and runs dry at 4. Messages 4 and 5 are sent before the loop
    // turns again, so they are handled in one run that ends at 6; a 5 in between would mean a
    // drain per message.
    EXPECT_EQ(drains, (std::vector<size_t>{4, 6}));
}

TEST(NativePorts, TextsPostedFromNativeThreadsKeepEachThreadsOrder)
{
    ReceivePort port;
    std::vector<std::string> received;
    port.listen([&](const PortMessage& message) { received.push_back(std::any_cast<std::string>(message)); });

    // The bridge's way in: the runtime table's post function, from other threads.
    const auto* api = static_cast<const RuntimeApi*>(runtimeApiTable());
    ASSERT_EQ(api->major, 2);
    // The slot is checked by name before the cast below, as reinterpret_cast checks nothing
    // itself.
    ASSERT_STREQ(api->functions[0].name, "Runtime_PostString");
    const auto post = reinterpret_cast<Runtime_PostString_Type>(api->functions[0].function);
    std::vector<std::thread> threads;
    for (char name : {'a', 'b', 'c'}) {
        // The letter is captured by value because the loop variable changes while the thread runs.
        // The text passed to post lives only until the call ends, so the port must keep its own
        // copy.
        threads.emplace_back([&, name] {
            for (int i = 0; i < 50; ++i)
                post(port.nativePort(), (std::string(1, name) + std::to_string(i)).c_str());
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.size() == 150; }));
    // Texts of different threads may mix freely, so each letter is followed on its own: a0, b0, a1
    // is fine, a1 before a0 is not.
    for (char name : {'a', 'b', 'c'}) {
        int next = 0;
        for (const auto& text : received) {
            if (text[0] == name) {
                EXPECT_EQ(text, std::string(1, name) + std::to_string(next++));
            }
        }
        EXPECT_EQ(next, 50);
    }
}

// Pausing from the drained callback, as the worker does: a delivery already queued and the
// messages sent meanwhile all wait for resume(), then come in order.
TEST(NativePorts, APausedPortKeepsItsMessagesUntilResumed)
{
    ReceivePort port;
    std::vector<int> received;
    port.listen([&](const PortMessage& message) { received.push_back(std::any_cast<int>(message)); },
        [&] {
            // Pauses after the first message only; without the condition the port would pause
            // again once the rest had been handled.
            if (received.size() == 1)
                port.pause();
        });
    port.sendPort().send(0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.size() == 1; }));
    std::thread sender([&] {
        for (int i = 1; i < 4; ++i)
            port.sendPort().send(i);
    });
    sender.join();
    testing_support::deliverQueued();
    // All three later messages have been sent by now, since the thread was joined, and still none
    // may be handled.
    EXPECT_EQ(received, std::vector<int>{0});
    port.resume();
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.size() == 4; }));
    EXPECT_EQ(received, (std::vector<int>{0, 1, 2, 3}));
}

TEST(NativePorts, ClosedOrUnknownPortsReceiveNothing)
{
    ReceivePort port;
    int received = 0;
    port.listen([&](const PortMessage&) { ++received; });
    // Taken before closing, to show that a sender which outlives its port gets false instead of a
    // delivery.
    const SendPort sender = port.sendPort();
    port.close();
    EXPECT_FALSE(sender.send(1));
    EXPECT_FALSE(SendPort(-7).send(1));
    testing_support::deliverQueued();
    EXPECT_EQ(received, 0);
}

TEST(NativePorts, HandlerMayCloseItsPortWhileMessagesWait)
{
    std::vector<int> received;
    // Held by pointer so that the handler can destroy the port.
    auto port = std::make_unique<ReceivePort>();
    for (int i = 0; i < 3; ++i)
        port->sendPort().send(i);
    port->listen([&](const PortMessage& message) {
        received.push_back(std::any_cast<int>(message));
        // Destroys the port while its own handler is running, so the delivery loop must not touch
        // the port after the handler returns. Messages 1 and 2 are dropped with it.
        port.reset();
    });
    testing_support::deliverQueued();
    EXPECT_EQ(received, (std::vector<int>{0}));
}

} // namespace
