/*
 * Drives the focus detector, the keyboard-closing wrapper, the avatar, the title bar and the
 * transparent route with visibility reports, lifecycle signals and mouse events, and checks the
 * callbacks, state and pixels that result. The detector is tested by calling its visibility entry
 * point directly and again by scrolling a real area, where reports arrive later through the event
 * loop. Avatar presses run on a manually advanced clock, and its failed download on a local
 * server. The route test works on the shared Router, so it resets it before and after.
 */
#include "devserver/dev_server.h"
#include "framework/router.h"
#include "res/screen_adapt.h"
#include "widgets/avatar_view.h"
#include "widgets/focus_detector.h"
#include "widgets/title_bar.h"
#include "widgets/transparent_route.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <await.h>
#include <client_reset.h>
#include <gtest/gtest.h>
#include <manual_timers.h>

using namespace velmora_common;

namespace {

// Collects the detector's callbacks as names in one list, so a test can check their order as well
// as their number. The callbacks capture this object, so it must outlive the detector; the tests
// declare it first for that reason.
struct DetectorLog {
    QStringList events;
    FocusDetector::Callbacks callbacks()
    {
        return {[this] { events.append(QStringLiteral("gained")); }, [this] { events.append(QStringLiteral("lost")); },
            [this] { events.append(QStringLiteral("foreground")); },
            [this] { events.append(QStringLiteral("background")); }};
    }
};

// Counts presses that reach it.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(FocusDetector, VisibilityChangesOnlyOnWholeAppearanceAndWholeDisappearance)
{
    AppLifecycleSource lifecycle;
    DetectorLog log;
    FocusDetector detector(new QWidget, log.callbacks(), &lifecycle);
    const QSizeF size(100, 80);
    // The first full report gives "gained", the repeat gives nothing, and the third, with 40 of 80
    // in sight, is neither a whole appearance nor a whole disappearance.
    detector.notifyVisibilityStatusChange(size, QRectF(0, 0, 100, 80));
    detector.notifyVisibilityStatusChange(size, QRectF(0, 0, 100, 80));
    detector.notifyVisibilityStatusChange(size, QRectF(0, 0, 100, 40));
    EXPECT_EQ(log.events, QStringList{QStringLiteral("gained")});
    // An empty rectangle means that nothing is in sight; reporting it twice still gives a single
    // "lost".
    detector.notifyVisibilityStatusChange(size, QRectF());
    detector.notifyVisibilityStatusChange(size, QRectF());
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("gained"), QStringLiteral("lost")}));
    // The top cut off but the bottom in sight counts as fully visible.
    detector.notifyVisibilityStatusChange(size, QRectF(0, 30, 100, 50));
    // The visible part ends at 30 + 50 = 80, which is the full height.
    EXPECT_TRUE(detector.isChildVisible());

    FocusDetector flat(new QWidget, log.callbacks(), &lifecycle);
    // A child of no height is never visible, although its visible rectangle equals its whole size.
    flat.notifyVisibilityStatusChange(QSizeF(100, 0), QRectF(0, 0, 100, 0));
    EXPECT_FALSE(flat.isChildVisible());
}

TEST(FocusDetector, BackgroundIsIgnoredUntilVisibleAndHidesReportsWhileAway)
{
    AppLifecycleSource lifecycle;
    DetectorLog log;
    FocusDetector detector(new QWidget, log.callbacks(), &lifecycle);
    // Until the child has been visible once, leaving and returning to the application is not
    // reported.
    emit lifecycle.changed(AppLifecycleState::paused);
    emit lifecycle.changed(AppLifecycleState::resumed);
    EXPECT_TRUE(log.events.isEmpty());

    detector.notifyVisibilityStatusChange({100, 80}, {0, 0, 100, 80});
    // Going away passes through two states, inactive and paused, but gives one "background".
    emit lifecycle.changed(AppLifecycleState::inactive);
    emit lifecycle.changed(AppLifecycleState::paused);
    // Scrolled out while away: still counted as visible.
    detector.notifyVisibilityStatusChange({100, 80}, {});
    EXPECT_TRUE(detector.isChildVisible());
    // Returning gives "foreground" and no "lost", since the empty report made while away was not
    // taken into account.
    emit lifecycle.changed(AppLifecycleState::resumed);
    EXPECT_EQ(log.events,
        (QStringList{QStringLiteral("gained"), QStringLiteral("background"), QStringLiteral("foreground")}));
}

TEST(FocusDetector, ScrollingReportsThroughTheBatchedTimer)
{
    AppLifecycleSource lifecycle;
    DetectorLog log;
    QScrollArea area;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->addSpacing(600);
    auto* child = new QWidget;
    child->setFixedHeight(50);
    layout->addWidget(new FocusDetector(child, log.callbacks(), &lifecycle));
    layout->addSpacing(600);
    area.setWidget(column);
    area.setWidgetResizable(true);
    area.resize(200, 200);
    area.show();
    // The child lies about 600 to 650 down the column, so the 200 high viewport scrolled to 500
    // holds all of it.
    area.verticalScrollBar()->setValue(500);
    // Nothing has been reported yet when setValue returns, so the test has to let the event loop
    // run until the list matches.
    EXPECT_TRUE(testing_support::waitUntil([&] { return log.events == QStringList{QStringLiteral("gained")}; }));
    area.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return log.events == QStringList{QStringLiteral("gained"), QStringLiteral("lost")};
    }));
}

TEST(TouchCloseSoftKeyboard, PressClearsTheFieldsFocusAndReachesTheRow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new PressCounter;
    row->setFixedSize(100, 40);
    layout->addWidget(new TouchCloseSoftKeyboard(row));
    auto* field = new QLineEdit;
    layout->addWidget(field);
    window.show();
    // A field has keyboard focus only in the active window, so the window is activated before
    // focus is requested.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Without this the later check for lost focus would also pass for a field that never had it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->hasFocus(); }));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(row->presses, 1);
}

TEST(AvatarView, SideContentAndShape)
{
    // The default side is the smaller of the two scaled lengths, which keeps the avatar square on
    // screens whose width and height scale differently.
    const qreal unit = qMin(ScreenAdapt::w(44), ScreenAdapt::h(44));
    EXPECT_DOUBLE_EQ(AvatarView({}).side(), unit);
    // Of two given sides the smaller one counts: 40 by 30 gives 30.
    EXPECT_DOUBLE_EQ(AvatarView({.width = 40, .height = 30}).side(), 30);

    const struct {
        const char* name;
        std::optional<QString> url;
        std::optional<QString> text;
        AvatarView::Content content;
        QString letter;
    } cases[] = {
        {"ftp address", QStringLiteral("ftp://x/a.png"), QStringLiteral("周航"), AvatarView::Content::Letter,
            QStringLiteral("周")},
        {"local path", QStringLiteral("/tmp/a.png"), QStringLiteral("Ann"), AvatarView::Content::Letter,
            QStringLiteral("A")},
        {"empty address", QString(), QStringLiteral("王磊"), AvatarView::Content::Letter, QStringLiteral("王")},
        {"blank name", std::nullopt, QStringLiteral("   "), AvatarView::Content::Glyph, QString()},
        {"no name", std::nullopt, std::nullopt, AvatarView::Content::Glyph, QString()},
        {"emoji outside the basic plane", std::nullopt, QStringLiteral("😀小明"), AvatarView::Content::Letter,
            QStringLiteral("😀")},
        {"flag of two code points", std::nullopt, QStringLiteral("🇨🇳队"), AvatarView::Content::Letter,
            QStringLiteral("🇨🇳")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AvatarView avatar({.url = c.url, .text = c.text});
        EXPECT_EQ(avatar.content(), c.content);
        // The letter is the first character as a reader sees it, not the first QChar: the emoji
        // takes two UTF-16 units and the flag four, and cutting either would leave half a
        // character.
        EXPECT_EQ(avatar.letter(), c.letter);
        EXPECT_FALSE(avatar.requestedPicture());
    }

    // Circle: a corner pixel stays clear; rounded square: the corner is clear but the edge middle is filled.
    for (const bool circle : {true, false}) {
        SCOPED_TRACE(circle);
        AvatarView avatar({.width = 44, .height = 44, .text = QStringLiteral("A"), .isCircle = circle});
        QImage image(avatar.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before the alpha checks.
        image.fill(Qt::transparent);
        // Only DrawChildren is passed, since the default flags would also paint the window
        // background and fill the corners.
        avatar.render(&image, {}, {}, QWidget::DrawChildren);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        // This pixel is halfway down the left edge, where both shapes are filled.
        EXPECT_EQ(qAlpha(image.pixel(2, 22)), 255);
        // In a circle of radius 22 the pixel (4, 4) is about 24.7 from the centre and so stays
        // clear; the rounded square's smaller corner covers it.
        EXPECT_EQ(qAlpha(image.pixel(4, 4)) == 0, circle);
    }
}

// A press held for the long-press time runs the long press and no tap; one released sooner is a
// tap, unless it ends outside the avatar.
TEST(AvatarView, AHeldPressIsALongPressAndAShortOneATap)
{
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        milliseconds held;
        QPoint releasedAt;
        int taps;
        int longPresses;
    } cases[] = {
        {"released one step short", AvatarView::kLongPress - milliseconds(1), QPoint(20, 20), 1, 0},
        {"held the whole time", AvatarView::kLongPress, QPoint(20, 20), 0, 1},
        {"released outside", milliseconds(100), QPoint(60, 20), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock moves only when the test advances it, which makes a hold one millisecond short
        // of the limit exact. It is created before the avatar so that it is in place when the
        // press starts.
        ManualTimers time;
        int taps = 0;
        int longPresses = 0;
        AvatarView avatar({.width = 44,
            .height = 44,
            .text = QStringLiteral("周"),
            .onTap = [&] { ++taps; },
            .onLongPress = [&] { ++longPresses; }});
        QTest::mousePress(&avatar, Qt::LeftButton, {}, QPoint(20, 20));
        time.advance(c.held);
        // The avatar is 44 wide, so a release at x = 60 is outside it and x = 20 is inside.
        QTest::mouseRelease(&avatar, Qt::LeftButton, {}, c.releasedAt);
        time.advance(AvatarView::kLongPress); // a released press has no long press to come
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(longPresses, c.longPresses);
    }
}

TEST(AvatarView, FailedPictureFallsBackToTheLetter)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.listen());
    // The answer must be set before the avatar exists, because the constructor already starts the
    // request, as the check right after it shows.
    server.answer("GET", "/face.png", devserver::Reply::status(404));
    AvatarView avatar(
        {.url = server.baseUrl().toString() + QStringLiteral("/face.png"), .text = QStringLiteral("陈雨桐")});
    EXPECT_TRUE(avatar.requestedPicture());
    // wait needs a signal emitted after the spy is attached, so nothing between the constructor
    // and this line may run the event loop.
    QSignalSpy settled(&avatar, &AvatarView::pictureSettled);
    EXPECT_TRUE(settled.wait(5000));
    EXPECT_EQ(avatar.content(), AvatarView::Content::Letter);
    EXPECT_EQ(avatar.letter(), QStringLiteral("陈"));
}

TEST(TitleBarAndTransparentRoute, BackClosesThePageAndTheFadeRouteKeepsThePageBelowPainted)
{
    Router::resetInstance();
    QWidget window;
    auto* host = new QStackedWidget;
    window.resize(300, 300);
    testing_support::showPageHost(window, host);
    auto first = Router::instance().to(
        [] {
            auto* page = new QWidget;
            // A plain child widget does not fill its background by itself; without this the red
            // would not be there for the pixel check below.
            page->setAutoFillBackground(true);
            QPalette palette = page->palette();
            palette.setColor(QPalette::Window, Qt::red);
            page->setPalette(palette);
            return page;
        },
        {}, Transition::None);
    auto second = Router::instance().to(
        [] {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->addWidget(TitleBar::back(QStringLiteral("位置")));
            column->addStretch();
            return page;
        },
        {}, Transition::None);
    ASSERT_EQ(Router::instance().stack().size(), 2);
    auto* bar = Router::instance().currentPage()->findChild<TitleBar*>();
    ASSERT_TRUE(bar);
    // The click on the bar's left part takes the second page off the stack and leaves the red one
    // on top.
    QTest::mouseClick(bar->leftView(), Qt::LeftButton);
    EXPECT_EQ(Router::instance().stack().size(), 1);

    bool closed = false;
    // Named: the coroutine reads its captures through the lambda after its first suspension.
    const auto openPreview = [&]() -> QCoro::Task<void> {
        co_await TransparentRoute::push([] { return new QWidget; });
        closed = true;
    };
    // The coroutine runs up to its first suspension before this returns, so the dialog can be
    // checked without waiting. The task is kept in a local until the route has closed.
    auto preview = openPreview();
    EXPECT_TRUE(Router::instance().isDialogOpen());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.findChild<QGraphicsOpacityEffect*>(); })); // faded in
    // The page beneath shows through the route's empty page.
    EXPECT_EQ(QColor(window.grab().toImage().pixel(150, 150)), QColor(Qt::red));
    // A press on it does not close it.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_TRUE(Router::instance().isDialogOpen());
    // back closes the route, which resumes the coroutine and sets closed.
    Router::instance().back();
    EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));
    // It fades out: a picture of it stays over the page beneath for the transition, taking no input.
    auto* leaving = window.findChild<QWidget*>(QStringLiteral("transparentRouteLeaving"));
    // The coroutine resumes while the fade is still running, so the picture must be there at this
    // point and is gone only after the wait below.
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return !window.findChild<QWidget*>(QStringLiteral("transparentRouteLeaving")); }));
    // The router must let go of its pages before the window that holds them is destroyed.
    Router::resetInstance();
}
