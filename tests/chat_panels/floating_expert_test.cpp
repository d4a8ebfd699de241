// The floating expert host: the bus events open and close the expert and the amendment panels,
// the shared geometry is fitted to the window, closing saves the note index, and an unmounted host
// hears nothing.
#include "../project_pages/pages_fixture.h"

#include "components/amendment/chat/amendment_chat_view.h"
#include "components/amendment/chat/amendment_chat_view_controller.h"
#include "components/drag_dialog/drag_dialog.h"
#include "components/expert/chat/expert_chat_view.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "components/floating_expert/floating_expert.h"
#include "pages/project_notes/project_notes_controller.h"
#include "utils/event_bus.h"
#include "utils/web_view/embedded_web_view.h"

#include "await.h"

#include <QTest>

namespace {

class FloatingExpertHost : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        window.resize(1400, 900);
        window.show();
    }

    void TearDown() override
    {
        // The closed panels go before the client's reset, as they would in the running client.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::instance().remove<ExpertChatViewController>();
        Registry::instance().remove<AmendmentChatViewController>();
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    FloatingExpert* mountHost()
    {
        auto* host
            = new FloatingExpert(new QLabel(QStringLiteral("报告")), QStringLiteral("3106"), QStringLiteral("501"));
        Router::instance().to([host] { return static_cast<QWidget*>(host); });
        return host;
    }

    static void fire(const char* name) { eventBus().fire(BusModel{QString::fromLatin1(name), std::nullopt}); }

    static QStringList titleTexts(DragDialog* panel)
    {
        QStringList texts;
        for (auto* label : panel->titleBar()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
};

} // namespace

TEST_F(FloatingExpertHost, AnUnmountedHostHearsNothing)
{
    auto* host = new FloatingExpert(new QLabel, QStringLiteral("3106"), QStringLiteral("501"), &window);
    delete host;
    const QStringList before = Router::instance().stack();
    fire("floating_expert");
    testing_support::deliverQueued();
    EXPECT_EQ(Router::instance().stack(), before);
}

TEST_F(FloatingExpertHost, EitherEventOpensOrClosesAndClosingSavesTheNoteIndex)
{
    LoacalStorage::instance().setDouble(QStringLiteral("note_width"), 2000);
    LoacalStorage::instance().setDouble(QStringLiteral("note_height"), 1500);
    FloatingExpert* host = mountHost();

    fire("floating_amendment");
    ASSERT_TRUE(waitUntil([&] { return host->panel() != nullptr; }));
    EXPECT_TRUE(host->panelOpen());
    EXPECT_EQ(host->panel()->panelSize(), QSizeF(1350, 850));
    EXPECT_NE(host->panel()->findChild<AmendmentChatView*>(), nullptr);
    ASSERT_TRUE(waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));

    LoacalStorage::instance().setInt(QStringLiteral("current_note_index"), -7); // rewritten on close
    fire("floating_expert"); // closes whichever is open
    ASSERT_TRUE(waitUntil([&] { return !host->panelOpen(); }));
    EXPECT_EQ(
        LoacalStorage::instance().getInt(QStringLiteral("current_note_index")).value_or(-7), getNode()->currentIndex());
}

// Each open builds a fresh panel and each close, by either event or by the panel's own back action,
// frees it: repeated rounds must leave the host and the heap sound (run it under the address
// sanitizer to see a double destruction).
TEST_F(FloatingExpertHost, OpensAndClosesRepeatedly)
{
    FloatingExpert* host = mountHost();
    for (int round = 0; round < 4; ++round) {
        const bool expert = round % 2 == 0;
        fire(expert ? "floating_expert" : "floating_amendment");
        ASSERT_TRUE(waitUntil([&] { return host->panelOpen() && host->panel() != nullptr; })) << round;
        QPointer<DragDialog> panel = host->panel();
        EXPECT_EQ(titleTexts(panel).value(1), expert ? QStringLiteral("AI专家") : QStringLiteral("修改建议"));
        EXPECT_EQ(panel->findChild<ExpertChatView*>() != nullptr, expert) << round;
        ASSERT_TRUE(waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        if (round < 2)
            fire(expert ? "floating_amendment" : "floating_expert"); // the other event closes it
        else
            panel->handleBackAction(); // the panel closes itself
        ASSERT_TRUE(waitUntil([&] { return !host->panelOpen(); })) << round;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << round;
    }
}
