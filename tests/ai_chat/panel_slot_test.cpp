/*
 * Checks both branches of AiChatPanelSlot::open: with no slot in the registry it routes to a
 * labelled placeholder, and with one registered it runs that slot's callback instead. Client state
 * is reset around each test and the installed slot is removed first, so each test decides for
 * itself which branch is taken.
 */
#include "await.h"
#include "client_reset.h"
#include "pages/ai_chat/ai_chat_panel_slot.h"

#include <QLabel>
#include <QStackedWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class AiChatPanelSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetClientState();
        window.resize(400, 600);
        testing_support::hostAppRoutes(window, host);
        Router::instance().addRoutes({{.name = "/panel_host", .page = [] { return new QLabel("host"); }}});
        Router::instance().toNamed("/panel_host");
        // The application's own panel, which the route table installs, is left out here.
        Registry::instance().remove<AiChatPanelSlot>({}, true);
    }
    void TearDown() override { testing_support::resetClientState(); }

    QWidget window;
    QStackedWidget* host = new QStackedWidget;
};

TEST_F(AiChatPanelSlotTest, WithoutARegisteredPanelTheButtonOpensTheLabelledPlaceholder)
{
    testing_support::await(AiChatPanelSlot::open({{"text", "hi"}, {"pageName", "ai_chat"}}));
    EXPECT_TRUE(Router::instance().stack().contains("ai_chat_panel"));
    // The route is checked at once, but the widget is polled for by its object name because it may
    // need further event turns to appear.
    EXPECT_TRUE(testing_support::waitUntil([&] { return window.findChild<QWidget*>("aiChatPanelPlaceholder"); }));
}

TEST_F(AiChatPanelSlotTest, ARegisteredPanelGetsTheArgumentsAndNoPlaceholderOpens)
{
    Json received;
    Registry::instance().put(std::make_unique<AiChatPanelSlot>([&](Json args) -> QCoro::Task<void> {
        received = std::move(args);
        co_return;
    }),
        {.permanent = true});

    testing_support::await(AiChatPanelSlot::open({{"text", " a\nb "}, {"pageName", "ai_chat"}}));

    // Comparing the dumped text also pins the order of the keys, besides the untrimmed spaces and
    // the newline.
    EXPECT_EQ(received.dump(), R"({"text":" a\nb ","pageName":"ai_chat"})");
    EXPECT_FALSE(Router::instance().stack().contains("ai_chat_panel"));
}

} // namespace
