// The floating note host: the notes button, the panel's geometry and its persistence.
#include "components/drag_dialog/drag_dialog.h"
#include "components/floating_note/floating_note.h"
#include "components/floating_note/window_title_strip.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/markdown_controller.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_notes/project_notes_controller.h"
#include "utils/event_bus.h"
#include "utils/storage/loacal_storage.h"

#include "await.h"
#include "fake_notes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <client_reset.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A red mark painted by a plain widget, as an icon view draws its picture.
class PaintedMark : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF0, 0x41, 0x41));
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
};

using testing_support::waitUntil;

// Waits until what the page changed has been seen and the button placed after it: the queue
// drained and no placement waiting for the page to settle.
[[nodiscard]] bool placementSettled(const FloatingNote& host)
{
    return waitUntil([&] {
        testing_support::deliverQueued();
        return !host.buttonPlacementPending();
    });
}

class FloatingNoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_shared<FakeNotes>();
        server->stored = {{"a", "A", "alpha"}, {"b", "B", "beta"}};
        ProjectNotesController::setDefaultBackend(server);
        LoacalStorage::resetForTests();
        ASSERT_TRUE(LoacalStorage::instance().init(storePath()));
    }
    void TearDown() override
    {
        host.reset();
        ProjectNotesController::setDefaultBackend({});
        testing_support::resetClientState();
    }

    QString storePath() const { return folder.filePath(QStringLiteral("preferences.db")); }
    static LoacalStorage& store() { return LoacalStorage::instance(); }

    // A host over an application column, as after a restart: the store is read again from its file.
    FloatingNote& mount()
    {
        host.reset();
        Router::resetInstance();
        LoacalStorage::resetForTests();
        EXPECT_TRUE(LoacalStorage::instance().init(storePath()));
        auto* pages = new QStackedWidget;
        host = std::make_unique<FloatingNote>(pages);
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

    QTemporaryDir folder;
    std::shared_ptr<FakeNotes> server;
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
    EXPECT_EQ(store().getDouble("note_position_x"), 510);
    EXPECT_EQ(store().getDouble("note_position_y"), 380);
    EXPECT_EQ(store().getDouble("note_width"), 400);
    EXPECT_EQ(store().getDouble("note_height"), 250);

    first.panel()->findChild<QToolButton*>()->click(); // the panel's minimise button
    EXPECT_EQ(store().getInt("current_note_index"), 0); // written even when unchanged
    EXPECT_FALSE(first.panelOpen());
    EXPECT_TRUE(waitUntil([] { return !Router::instance().isDialogOpen(); }));

    auto& second = mount();
    second._toggleNote();
    EXPECT_EQ(second.panel()->position(), QPointF(510, 380));
    EXPECT_EQ(second.panel()->panelSize(), QSizeF(400, 250));
}

TEST_F(FloatingNoteTest, StoredGeometryIsFittedToTheWindow)
{
    store().setDouble("note_position_x", 5000);
    store().setDouble("note_width", 2000);
    store().setDouble("note_height", 1500);
    auto& host = mount();
    host._toggleNote();
    // Only one key of the position: the size shrinks to the window less 50, then it is centred.
    EXPECT_EQ(host.panel()->position(), QPointF(25, 25));
    EXPECT_EQ(host.panel()->panelSize(), QSizeF(1350, 850));

    // Moving it makes the panel fit first, so the title bar comes back into the window.
    drag(host.panel()->titleBar(), QPoint(700, 20), QPoint(1, 1));
    EXPECT_GE(host.panel()->position().x(), 0);
    EXPECT_GE(host.panel()->position().y(), 0);
}

TEST_F(FloatingNoteTest, ButtonFollowsRoutesAndStaysInside)
{
    auto& host = mount();
    // Shown once placed, after the first frame.
    ASSERT_TRUE(waitUntil([&] { return host.notesButton()->isVisible(); }));
    const auto fire = [](const char* name, const char* route) {
        eventBus().fire(BusModel{QString::fromLatin1(name), QString::fromLatin1(route)});
        QCoreApplication::sendPostedEvents();
    };
    fire("router", "/login");
    EXPECT_FALSE(host.notesButton()->isVisible());
    fire("other", "/app_main");
    EXPECT_FALSE(host.notesButton()->isVisible());
    fire("router", "/app_main");
    EXPECT_TRUE(host.notesButton()->isVisible());

    // After the first frame the button sits near the bottom-right corner.
    ASSERT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 780); }));
    auto* button = host.notesButton();
    drag(button, QPoint(25, 25), QPoint(5000, 5000));
    EXPECT_EQ(host.buttonPosition(), QPointF(1350, 850));
    EXPECT_FALSE(host.panelOpen()); // a drag is no press
    drag(button, QPoint(25, 25), QPoint(-9000, -9000));
    EXPECT_EQ(host.buttonPosition(), QPointF(0, 0));
    drag(button, QPoint(25, 25), QPoint(1300, 800));
    host.resize(600, 400); // a smaller window takes the button along, 50 from its right and bottom
    EXPECT_EQ(host.buttonPosition(), QPointF(500, 300));

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_TRUE(host.panelOpen());
    EXPECT_FALSE(button->isVisible());
}

// Maximised, restored or resized: the button stays near its corner and inside the window.
TEST_F(FloatingNoteTest, TheButtonKeepsToItsCornerAndInsideOnEveryResize)
{
    auto& host = mount();
    ASSERT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 780); }));
    const struct {
        QSize window;
        QPointF button;
    } steps[] = {{{1600, 1000}, {1530, 880}}, {{800, 600}, {730, 480}}, {{1400, 900}, {1330, 780}}, {{40, 30}, {0, 0}}};
    for (const auto& step : steps) {
        host.resize(step.window);
        EXPECT_EQ(host.buttonPosition(), step.button) << step.window.width();
        EXPECT_TRUE(host.rect().contains(host.notesButton()->geometry()) || step.window.width() < 50);
    }
    // One in the top-left quarter keeps its place.
    host.resize(1400, 900);
    drag(host.notesButton(), QPoint(25, 25), QPoint(-9000, -9000));
    drag(host.notesButton(), QPoint(25, 25), QPoint(100, 200));
    host.resize(1600, 1000);
    EXPECT_EQ(host.buttonPosition(), QPointF(100, 200));
}

// A modal dialog's dim layer covers the button, also after the host lays itself out again.
TEST_F(FloatingNoteTest, TheButtonStaysBelowAModalDimLayer)
{
    auto& host = mount();
    ASSERT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 780); }));
    auto shown = Router::instance().dialog([] { return new QLabel(QStringLiteral("确定要退出应用吗？")); },
        {.name = QStringLiteral("confirm"), .barrierColor = QColor(0, 0, 0, 128)});
    eventBus().fire(BusModel{QStringLiteral("router"), QStringLiteral("confirm")});
    QCoreApplication::sendPostedEvents();
    host.resize(1300, 850);
    const QPoint centre = host.notesButton()->geometry().center();
    ASSERT_TRUE(host.notesButton()->isVisible());
    QWidget* top = host.childAt(centre);
    EXPECT_NE(top, host.notesButton());
    EXPECT_FALSE(host.notesButton()->isAncestorOf(top));
    Router::instance().back();
}

TEST_F(FloatingNoteTest, PanelOpensTheSavedNoteAndClosingSendsThePendingEdit)
{
    store().setInt("current_note_index", 1);
    auto& host = mount();
    host._toggleNote();
    auto* notes = getNode();
    ASSERT_TRUE(waitUntil([&] { return notes->notes.size() == 2 && !notes->loading(); }));
    EXPECT_EQ(notes->currentNote()->id, "b");

    auto* editor = notes->markdownController()->editorController();
    editor->compose(Delta().insert(QStringLiteral("new ")), EditorController::ChangeSource::Local);
    notes->setCurrentNote(0);
    notes->setCurrentNote(1);
    editor->compose(Delta().insert(QStringLiteral("more ")), EditorController::ChangeSource::Local);
    host.panel()->findChild<QToolButton*>()->click(); // closes at once, long before the save delay
    ASSERT_EQ(server->saves.size(), 2u);
    EXPECT_EQ(server->saves[1].id, "b");
    EXPECT_EQ(server->saves[1].content, "more new beta\n\n");
    EXPECT_EQ(store().getInt("current_note_index"), 1);
}

TEST_F(FloatingNoteTest, EscapeClosesThePanelThroughItsCloseStep)
{
    store().setInt("current_note_index", 1);
    auto& host = mount();
    host._toggleNote();
    auto* notes = getNode();
    ASSERT_TRUE(waitUntil([&] { return notes->notes.size() == 2 && !notes->loading(); }));
    Router::instance().backAction(); // what Escape does
    EXPECT_FALSE(host.panelOpen());
    EXPECT_TRUE(waitUntil([&] { return host.notesButton()->isVisibleTo(&host); })); // the button comes back
    EXPECT_EQ(store().getInt("current_note_index"), 1);
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

// Until the user drags it, the button keeps clear of what the page shows under its default spot
// (1330, 780 in a 1400 x 900 window): it takes the nearest clear spot up or down its column.
TEST_F(FloatingNoteTest, TheButtonKeepsClearOfThePagesControlsAndTexts)
{
    // A line of text as high as its row, at one end of it.
    const auto label = [](QString text, Qt::Alignment alignment) {
        auto* made = new PlainLabel(text);
        made->setAlignment(alignment | Qt::AlignVCenter);
        QFont font = made->font();
        font.setPixelSize(20);
        made->setFont(font);
        return static_cast<QWidget*>(made);
    };
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        QRect geometry;
        QPointF button;
    } cases[] = {
        {"a button under the spot", [] { return new QPushButton(QStringLiteral("确认")); }, {1300, 790, 100, 30},
            {1330, 736}},
        // A preview's code view down the column, its scroll bar reaching into it, and its close
        // button above it: the button stays over the text rather than going up over the close
        // button, which covers less.
        {"a long text view whose scroll bar reaches into the column",
            [] {
                auto* pane = new QWidget;
                auto* view = new QPlainTextEdit(QStringLiteral("<svg>\n").repeated(200), pane);
                view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                view->setGeometry(1000, 100, 393, 800);
                (new QPushButton(QStringLiteral("✕"), pane))->setGeometry(1320, 40, 60, 30);
                return pane;
            },
            {0, 0, 1400, 900}, {1330, 780}},
        {"a row's text at its right end", [&] { return label(QStringLiteral("¥30.00"), Qt::AlignRight); },
            {0, 780, 1400, 20}, {1330, 804}},
        {"a row's text at its left end only", [&] { return label(QStringLiteral("充值"), Qt::AlignLeft); },
            {0, 780, 1400, 20}, {1330, 780}},
        {"a field", [] { return new QLineEdit; }, {1000, 700, 400, 200}, {1330, 646}},
        // A long answer's list whose scroll bar fills the column below the title bar, the bar's
        // picture in the column above it: the next column to the left, not over the picture.
        {"a scroll bar down the column below a picture",
            [] {
                auto* pane = new QWidget;
                auto* list = new QScrollArea(pane);
                list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                list->setGeometry(1000, 100, 393, 800);
                auto* picture = new QLabel(pane);
                QPixmap robot(40, 40);
                robot.fill(Qt::darkCyan);
                picture->setPixmap(robot);
                picture->setGeometry(1330, 45, 40, 40);
                return pane;
            },
            {0, 0, 1400, 900}, {1272, 780}},
        // A control down the whole column: the next column to the left, never over it.
        {"a tall control down the whole column", [] { return new QPushButton; }, {1340, 0, 20, 900}, {1272, 780}},
        // Drawn by a view of its own, with no control or label to tell (the knowledge panel's
        // "(!)", an emoji grid's column).
        // Its drawn circle begins 2 pixels below the widget's top.
        {"an icon that its own widget paints", [] { return new PaintedMark; }, {1330, 790, 30, 30}, {1330, 738}},
    };
    auto& host = mount();
    ASSERT_TRUE(waitUntil([&] { return host.notesButton()->isVisible(); }));
    // Each on a page of its own, placed as the page shows.
    for (const auto& c : cases) {
        Router::instance().to([&] {
            auto* page = new QWidget;
            QWidget* widget = c.make();
            widget->setParent(page);
            widget->setGeometry(c.geometry);
            return page;
        });
        EXPECT_EQ(host.buttonPosition(), c.button) << c.what;
        Router::instance().back();
    }

    // Hidden, or scrolled out of a smaller parent: nothing under the spot.
    Router::instance().to([] { return new QWidget; });
    QWidget* page = Router::instance().currentPage();
    ASSERT_TRUE(waitUntil([&] { return page->pos() == QPoint(0, 0); }));
    auto* box = new QWidget(page);
    box->setGeometry(1300, 600, 100, 100);
    auto* outside = new QPushButton(box);
    outside->setGeometry(0, 190, 100, 30);
    box->show();
    auto* hidden = new QPushButton(page);
    hidden->setGeometry(1300, 790, 100, 30);
    EXPECT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 780); }));

    // A control that shows later under it moves it, and so does a list scrolled so that one comes
    // under it; where nothing comes under it, it stays (it does not hop back when the control
    // goes); one the user dragged stays where it was put.
    hidden->show();
    EXPECT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 736); }));
    hidden->hide();
    ASSERT_TRUE(placementSettled(host));
    EXPECT_EQ(host.buttonPosition(), QPointF(1330, 736));
    auto* list = new QScrollArea(page);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setGeometry(1200, 500, 200, 400);
    auto* rows = new QWidget;
    rows->resize(200, 2000);
    (new QPushButton(rows))->setGeometry(0, 1250, 200, 30);
    list->setWidget(rows);
    list->show();
    ASSERT_TRUE(placementSettled(host));
    EXPECT_EQ(host.buttonPosition(), QPointF(1330, 736));
    list->verticalScrollBar()->setValue(1000);
    EXPECT_TRUE(waitUntil([&] { return host.buttonPosition() == QPointF(1330, 786); }));
    drag(host.notesButton(), QPoint(25, 25), QPoint(0, 60));
    list->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(placementSettled(host));
    EXPECT_EQ(host.buttonPosition(), QPointF(1330, 846));
}

// A page that slides in has the button placed before its first frame, over it as it will stand,
// and the button does not move while it slides.
TEST_F(FloatingNoteTest, TheButtonIsPlacedForAPageBeforeItsFirstFrame)
{
    auto& host = mount();
    ASSERT_TRUE(waitUntil([&] { return host.notesButton()->isVisible(); }));
    ASSERT_TRUE(placementSettled(host));
    ASSERT_EQ(host.buttonPosition(), QPointF(1330, 780));
    Router::instance().to([] {
        auto* page = new QWidget;
        (new QPushButton(QStringLiteral("确认"), page))->setGeometry(1300, 790, 100, 30);
        return page;
    });
    QWidget* page = Router::instance().currentPage();
    ASSERT_GT(page->x(), 0); // sliding in
    EXPECT_EQ(host.buttonPosition(), QPointF(1330, 736));
    QList<QPointF> atPaints;
    struct Watch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } watch;
    watch.onPaint = [&] { atPaints.append(host.buttonPosition()); };
    page->installEventFilter(&watch);
    ASSERT_TRUE(waitUntil([&] { return page->pos() == QPoint(0, 0); }));
    ASSERT_TRUE(placementSettled(host));
    ASSERT_FALSE(atPaints.isEmpty());
    EXPECT_EQ(atPaints, QList<QPointF>(atPaints.size(), QPointF(1330, 736)));
    EXPECT_EQ(host.buttonPosition(), QPointF(1330, 736));
}

} // namespace
