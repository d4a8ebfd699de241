// The floating note host: the notes button, the panel's geometry and its persistence.
#include "components/drag_dialog/drag_dialog.h"
#include "components/floating_note/floating_note.h"
#include "components/floating_note/window_title_strip.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_notes/project_notes_controller.h"

#include "await.h"
#include "fake_notes.h"

#include <QMap>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

class MemoryPreferences : public NotePreferences {
public:
    QMap<QString, double> reals;
    QMap<QString, qint64> integers;
    std::optional<double> getDouble(const QString& key) override
    {
        return reals.contains(key) ? std::optional(reals[key]) : std::nullopt;
    }
    bool setDouble(const QString& key, double value) override
    {
        reals[key] = value;
        return true;
    }
    std::optional<qint64> getInt(const QString& key) override
    {
        return integers.contains(key) ? std::optional(integers[key]) : std::nullopt;
    }
    bool setInt(const QString& key, qint64 value) override
    {
        integers[key] = value;
        return true;
    }
};

class FloatingNoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto server = std::make_shared<FakeNotes>();
        server->stored = {{"a", "A", "alpha"}, {"b", "B", "beta"}};
        ProjectNotesController::setDefaultBackend(server);
        preferences = std::make_shared<MemoryPreferences>();
    }
    void TearDown() override
    {
        host.reset();
        Router::resetInstance();
        Registry::resetInstance();
        ProjectNotesController::setDefaultBackend({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A host over an application column, as after a restart with the stored preferences.
    FloatingNote& mount()
    {
        host.reset();
        Router::resetInstance();
        auto* pages = new QStackedWidget;
        host = std::make_unique<FloatingNote>(pages, preferences);
        Router::instance().setPageHost(pages);
        Router::instance().to([] { return new QWidget; });
        host->resize(1400, 900);
        host->show();
        return *host;
    }

    static void drag(QWidget* widget, QPoint from, QPoint by)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), widget->mapToGlobal(QPointF(from + by)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, from + by);
    }

    std::shared_ptr<MemoryPreferences> preferences;
    std::unique_ptr<FloatingNote> host;
};

TEST_F(FloatingNoteTest, PanelGeometryIsKeptAcrossRestarts)
{
    auto& first = mount();
    EXPECT_EQ(first.titleStrip()->height(), 40);
    first._toggleNote();
    ASSERT_TRUE(first.panel());
    EXPECT_EQ(first.panel()->position(), QPointF(550, 350)); // first run: centred, 300 x 200
    EXPECT_EQ(first.panel()->panelSize(), QSizeF(300, 200));
    EXPECT_FALSE(first.notesButton()->isVisible());
    EXPECT_TRUE(Router::instance().isDialogOpen());

    drag(first.panel()->titleBar(), QPoint(100, 20), QPoint(-40, 30));
    drag(first.panel()->grip(), QPoint(10, 10), QPoint(100, 50));
    EXPECT_EQ(preferences->reals.value("note_position_x"), 510);
    EXPECT_EQ(preferences->reals.value("note_position_y"), 380);
    EXPECT_EQ(preferences->reals.value("note_width"), 400);
    EXPECT_EQ(preferences->reals.value("note_height"), 250);

    first.panel()->findChild<QToolButton*>()->click(); // the panel's minimise button
    EXPECT_EQ(preferences->integers.value("current_note_index"), getNode()->currentIndex());
    EXPECT_TRUE(preferences->integers.contains("current_note_index")); // written even when unchanged
    EXPECT_FALSE(first.panelOpen());
    EXPECT_TRUE(waitUntil([] { return !Router::instance().isDialogOpen(); }));

    auto& second = mount();
    second._toggleNote();
    EXPECT_EQ(second.panel()->position(), QPointF(510, 380));
    EXPECT_EQ(second.panel()->panelSize(), QSizeF(400, 250));
}

TEST_F(FloatingNoteTest, StoredGeometryIsFittedToTheWindow)
{
    preferences->reals = {{"note_position_x", 5000}, {"note_width", 2000}, {"note_height", 1500}};
    auto& host = mount();
    host._toggleNote();
    // Only one key of the position: centred with the large size, then the size shrinks.
    EXPECT_EQ(host.panel()->position(), QPointF(-600, -600));
    EXPECT_EQ(host.panel()->panelSize(), QSizeF(1350, 850));

    // Moving it makes the panel fit first, so the title bar comes back into the window.
    drag(host.panel()->titleBar(), QPoint(700, 20), QPoint(1, 1));
    EXPECT_GE(host.panel()->position().x(), 0);
    EXPECT_GE(host.panel()->position().y(), 0);
}

TEST_F(FloatingNoteTest, ButtonFollowsRoutesAndStaysInside)
{
    auto& host = mount();
    host.onBusEvent(QStringLiteral("router"), QStringLiteral("/login"));
    EXPECT_FALSE(host.notesButton()->isVisible());
    host.onBusEvent(QStringLiteral("other"), QStringLiteral("/app_main"));
    EXPECT_FALSE(host.notesButton()->isVisible());
    host.onBusEvent(QStringLiteral("router"), QStringLiteral("/app_main"));
    EXPECT_TRUE(host.notesButton()->isVisible());

    host.moveButton(QPointF(5000, 5000));
    EXPECT_EQ(host.buttonPosition(), QPointF(1350, 850));
    host.moveButton(QPointF(-9000, -9000));
    EXPECT_EQ(host.buttonPosition(), QPointF(0, 0));
    host.moveButton(QPointF(1300, 800));
    host.resize(600, 400); // a smaller window pulls the button in
    EXPECT_EQ(host.buttonPosition(), QPointF(550, 350));
}

} // namespace
