// The call page over the application: the overlay and focus, minimising into the small window,
// dragging it, restoring, and swapping the two videos.
#include "calls_fixture.h"

#include "utils/live_utils.h"
#include "widgets/small_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using testing_support::waitUntil;

// Each axis runs from -1 to 1 with 0 at the centre, as (pointer - half) / half. Nothing is
// clamped: a pointer at (1000, -150) over 800 by 600 gives (1000 - 400) / 400 = 1.5 and (-150 -
// 300) / 300 = -1.5.
TEST(LiveUtilsMoveAlign, ThePointerSetsTheSmallWindowsAlignment)
{
    const struct {
        QPointF pointer;
        QPointF align;
    } cases[] = {{{800, 300}, {1, 0}}, {{0, 300}, {-1, 0}}, {{400, 0}, {0, -1}}, {{400, 600}, {0, 1}},
        {{400, 300}, {0, 0}}, {{1000, -150}, {1.5, -1.5}}};
    for (const auto& item : cases)
        EXPECT_EQ(LiveUtils::moveAlign(item.pointer, QSizeF(800, 600)), item.align) << item.pointer.x();
    // The alignment shares out the space left beside the small window, not the whole area: (800 -
    // 84) / 2 * (1 + 1) = 716, where the right edges meet. In the next check the bottom edges meet
    // at 600 - 101 = 499.
    EXPECT_EQ(LiveUtils::alignedTopLeft({1, -1}, {84, 101}, QRectF(0, 0, 800, 600)), QPointF(716, 0));
    EXPECT_EQ(LiveUtils::alignedTopLeft({-1, 1}, {84, 101}, QRectF(0, 0, 800, 600)), QPointF(0, 499));
}

TEST_F(CallsTest, ThePageCoversTheApplicationBelowTheTitleStripAndTakesTheKeyboard)
{
    auto* field = new QLineEdit(&window);
    field->show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    placeCall(CallType::video);
    EXPECT_EQ(page()->geometry(), QRect(0, 40, 800, 600));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(page()->hasFocus());
    // The page follows the window's size but keeps its offset of 40, so a height of 700 leaves it
    // 660.
    window.resize(900, 700);
    EXPECT_EQ(page()->geometry(), QRect(0, 40, 900, 660));
    // A view added later stays beneath the call.
    auto* later = new QWidget(&window);
    later->setGeometry(0, 0, 900, 700);
    later->show();
    // childAt returns the topmost child at the point. The later widget covers the whole window and
    // would be the hit if it were stacked above the page.
    QWidget* hit = window.childAt(400, 300);
    EXPECT_TRUE(hit == page() || page()->isAncestorOf(hit));
}

TEST_F(CallsTest, MinimisedOnlyTheSmallWindowTakesInputAndATapRestores)
{
    placeCall(CallType::video);
    QTest::mouseClick(controls()->minimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(page()->minimize());
    SmallWindowView* small = page()->smallWindow();
    // minimize() is already true here, while the call view is hidden only after a delay, so the
    // test has to wait.
    ASSERT_TRUE(waitUntil([&] { return !page()->callView()->isVisible(); }));
    EXPECT_TRUE(small->isVisible());
    EXPECT_EQ(small->size(), QSize(84, 101));
    EXPECT_EQ(small->stateText(), QStringLiteral("等待接听"));
    EXPECT_TRUE(small->showsAvatar());
    // Near the top right corner; elsewhere the pages beneath get the pointer.
    EXPECT_EQ(small->geometry().topLeft(),
        LiveUtils::alignedTopLeft({0.9, -0.9}, {84, 101}, QRectF(0, 0, 800, 600)).toPoint());
    // The small window's geometry is in page coordinates and childAt wants window coordinates,
    // which differ by the 40 above the page. The expected corner (680.2, 24.95) has been rounded
    // to (680, 25).
    const QPoint inside = page()->mapTo(&window, small->geometry().center());
    EXPECT_TRUE(small == window.childAt(inside) || small->isAncestorOf(window.childAt(inside)));
    EXPECT_FALSE(page()->isAncestorOf(window.childAt(200, 400)));

    QTest::mouseClick(small, Qt::LeftButton);
    EXPECT_FALSE(page()->minimize());
    // The state flips at once but the scale gets back to exactly 1.0 later.
    ASSERT_TRUE(waitUntil([&] { return page()->callScale() == 1.0; }));
    EXPECT_TRUE(waitUntil([&] { return page()->callView()->isVisible(); }));
    EXPECT_TRUE(page()->isAncestorOf(window.childAt(200, 400)));
}

TEST_F(CallsTest, DraggingTheSmallWindowToAnEdgeAlignsItThere)
{
    placeCall(CallType::audio);
    page()->onTapMinimize();
    const QPoint origin = page()->mapToGlobal(QPoint(0, 0));
    // The pointer is given in global coordinates, hence the page's origin. An alignment of 0
    // centres the window vertically: (600 - 101) / 2 = 249.5, rounded to 250.
    page()->onMoveSmallWindow(origin + QPointF(800, 300));
    EXPECT_EQ(page()->moveAlign(), QPointF(1, 0));
    EXPECT_EQ(page()->smallWindow()->geometry().topLeft(), QPoint(716, 250));
    page()->onMoveSmallWindow(origin + QPointF(0, 300));
    EXPECT_EQ(page()->moveAlign(), QPointF(-1, 0));
    EXPECT_EQ(page()->smallWindow()->geometry().left(), 0);

    // The same through the pointer: press, move past the drag distance, release; no restore.
    SmallWindowView* small = page()->smallWindow();
    QTest::mousePress(small, Qt::LeftButton, {}, QPoint(10, 10));
    // A drag needs the left button reported as held during the move, so the event is built by hand
    // with it among the pressed buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 10), small->mapToGlobal(QPointF(40, 10)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(small, &move);
    QTest::mouseRelease(small, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(page()->minimize());
    // The window began at the left edge, so the pointer is now 40 into the page, which moveAlign
    // maps to (40 - 400) / 400 = -0.9.
    EXPECT_GT(page()->moveAlign().x(), -1);
}

TEST_F(CallsTest, TheSmallPictureSwapsOnlyOnceThePeerIsThere)
{
    placeCall(CallType::video);
    ASSERT_TRUE(page()->localParticipantTrack());
    ASSERT_TRUE(page()->smallVideo());
    EXPECT_TRUE(page()->smallVideo()->isLocal());
    EXPECT_FALSE(page()->mainVideo());
    // While the main picture is empty a tap must leave the roles alone; otherwise the own picture
    // would become the main one with no peer to show.
    QTest::mouseClick(page()->smallVideo()->parentWidget(), Qt::LeftButton);
    EXPECT_TRUE(page()->remoteIsMain());

    room->addRemoteParticipant(kPeer, QStringLiteral("柏林"));
    ASSERT_TRUE(waitUntil([this] { return page()->mainVideo() != nullptr; }));
    EXPECT_FALSE(page()->mainVideo()->isLocal());
    EXPECT_TRUE(page()->mainVideo()->showsVideo());
    QTest::mouseClick(page()->smallVideo()->parentWidget(), Qt::LeftButton);
    EXPECT_FALSE(page()->remoteIsMain());
    EXPECT_TRUE(page()->mainVideo()->isLocal());
    EXPECT_FALSE(page()->smallVideo()->isLocal());
}
