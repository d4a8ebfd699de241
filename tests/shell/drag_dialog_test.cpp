// The floating panel: moving stays inside the window (a panel larger than the window is shrunk
// first), resizing has a floor but no ceiling, the reports follow the gestures, and only presses
// outside the panel or its minimise button close it. Driven with the mouse.
#include "components/drag_dialog/drag_dialog.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <manual_timers.h>

namespace {

// The dialog's callbacks write here by reference, so a Reports must outlive its dialog; the tests
// declare it first for that reason.
struct Reports {
    QList<QPointF> positions;
    QList<QSizeF> sizes;
    int closes = 0;
};

// The dialog widget itself plays the window: it is resized to `window`, and the panel's limits
// follow from that size.
std::unique_ptr<DragDialog> makeDialog(
    Reports& reports, QPointF position, QSizeF size, QSize window = {1000, 700}, int reportDelayMs = 300)
{
    auto dialog = std::make_unique<DragDialog>(DragDialog::Options{
        .initialPosition = position,
        .initialSize = size,
        .title = new QLabel(QStringLiteral("笔记")),
        .content = new QLabel(QStringLiteral("内容")),
        .primary = QColor(0x21, 0x96, 0xF3),
        .onClose = [&reports] { ++reports.closes; },
        .onPositionChanged = [&reports](QPointF p) { reports.positions.append(p); },
        .onSizeChanged = [&reports](QSizeF s) { reports.sizes.append(s); },
        .reportDelayMs = reportDelayMs,
    });
    dialog->resize(window);
    dialog->show();
    return dialog;
}

// A move carries no button of its own, only the held ones in `buttons`, as Qt reports real moves.
// sendEvent delivers at once, so a test can check the result on the next line.
void send(QWidget* handle, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, handle->mapToGlobal(local), button, buttons, {});
    QCoreApplication::sendEvent(handle, &event);
}

// Presses on `handle`, then moves the pointer by each step in turn (without releasing). The
// panel moves under the pointer, so the pointer's screen positions are counted from the press.
void pressAndMove(QWidget* handle, const QList<QPointF>& steps)
{
    QPointF global = handle->mapToGlobal(QPointF(5, 5));
    send(handle, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
    for (const QPointF& step : steps) {
        global += step;
        // The local point stays at (5, 5) while the global one carries the movement.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), global, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &move);
    }
}

// The point is mapped from where the handle is now. After a drag that hit an edge it therefore
// differs from the last pointer position, and the release must not move the panel again.
void release(QWidget* handle)
{
    send(handle, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::NoButton);
}

void drag(QWidget* handle, QPointF movement)
{
    pressAndMove(handle, {movement});
    release(handle);
}

} // namespace

TEST(DragDialog, ADragStopsAtTheWindowEdges)
{
    // The panel starts at (100, 100) and measures 300 by 200 in a 1000 by 700 window, so its
    // corner can go no further than x = 700 and y = 500. Only the "inside" case moves by the full
    // distance.
    const struct {
        const char* name;
        QPointF movement;
        QPointF expected;
    } cases[] = {
        {"left", {-500, 0}, {0, 100}},
        {"top", {0, -500}, {100, 0}},
        {"right", {5000, 0}, {1000 - 300, 100}},
        {"bottom", {0, 5000}, {100, 700 - 200}},
        {"inside", {20, 30}, {120, 130}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reports reports;
        auto dialog = makeDialog(reports, {100, 100}, {300, 200});
        drag(dialog->titleBar(), c.movement);
        EXPECT_EQ(dialog->position(), c.expected);
        EXPECT_EQ(dialog->panel()->geometry(), QRect(c.expected.toPoint(), QSize(300, 200)));
        // Exactly one report, already clamped: the release sends it without waiting for the 300 ms
        // delay.
        EXPECT_EQ(reports.positions, QList<QPointF>{c.expected});
        EXPECT_TRUE(reports.sizes.isEmpty());
    }
}

TEST(DragDialog, APanelLargerThanTheWindowIsShrunkToItSoItsTitleBarStaysReachable)
{
    Reports reports;
    auto dialog = makeDialog(reports, {0, 0}, {2000, 1500}, {1400, 900});
    // Once the panel is as large as the window there is no room left to move, so a drag by (30,
    // 30) ends at (0, 0).
    drag(dialog->titleBar(), {30, 30});
    EXPECT_EQ(dialog->panelSize(), QSizeF(1400, 900));
    EXPECT_EQ(dialog->position(), QPointF(0, 0));
}

TEST(DragDialog, ResizingHasAFloorButNoCeilingAndKeepsThePosition)
{
    Reports reports;
    auto dialog = makeDialog(reports, {10, 10}, {120, 100});
    EXPECT_EQ(dialog->panelSize(), QSizeF(120, 100)); // kept until the first resize movement
    // 120 + 1 and 100 + 1 are both under the floor, so the first movement lifts the size to 200 by
    // 150.
    pressAndMove(dialog->grip(), {{1, 1}});
    EXPECT_EQ(dialog->panelSize(), QSizeF(200, 150));
    // This press starts from the raised size: 200 + 5000 and 150 + 4000 give 5200 by 4150, far
    // beyond the window.
    pressAndMove(dialog->grip(), {{5000, 4000}});
    release(dialog->grip());
    EXPECT_EQ(dialog->panelSize(), QSizeF(5200, 4150));
    EXPECT_EQ(dialog->position(), QPointF(10, 10));
    EXPECT_EQ(reports.sizes.last(), QSizeF(5200, 4150));
}

TEST(DragDialog, AGestureThatRestsReportsOnceAtThePauseAndOnceAtTheEnd)
{
    ManualTimers time;
    Reports reports;
    auto dialog = makeDialog(reports, {100, 100}, {300, 200}, {1000, 700}, 20);
    pressAndMove(dialog->titleBar(), {{10, 0}, {10, 0}});
    // One millisecond short of the 20 ms delay nothing may be reported. The next one brings a
    // single report with the sum of both steps, 100 + 10 + 10 = 120.
    time.advance(std::chrono::milliseconds(19));
    EXPECT_TRUE(reports.positions.isEmpty());
    time.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(reports.positions, QList<QPointF>{QPointF(120, 100)});
    release(dialog->titleBar());
    time.advance(std::chrono::milliseconds(40));
    // The release repeats the same position, and the further 40 ms add nothing, so no timer is
    // left running. The outer parentheses keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(reports.positions, (QList<QPointF>{{120, 100}, {120, 100}}));

    pressAndMove(dialog->grip(), {{10, 10}});
    time.advance(std::chrono::milliseconds(20));
    EXPECT_EQ(reports.sizes, QList<QSizeF>{QSizeF(310, 210)});
    release(dialog->grip());
    time.advance(std::chrono::milliseconds(40));
    EXPECT_EQ(reports.sizes, (QList<QSizeF>{{310, 210}, {310, 210}}));
}

TEST(DragDialog, OnlyAPressOutsideThePanelOrTheMinimiseButtonCloses)
{
    Reports reports;
    auto dialog = makeDialog(reports, {100, 100}, {300, 200});
    // A zero movement makes this a plain press and release. The title bar, the content and the
    // grip are each pressed in turn, and none may close the panel.
    drag(dialog->titleBar(), {0, 0});
    QTest::mousePress(dialog->panel(), Qt::LeftButton, {}, QPoint(20, 120));
    drag(dialog->grip(), {0, 0});
    EXPECT_EQ(reports.closes, 0);

    // The panel begins at (100, 100), so (20, 20) lies in the free area around it. The press alone
    // closes, without a release.
    QTest::mousePress(dialog.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(reports.closes, 1);
    auto* minimise = dialog->titleBar()->findChild<QToolButton*>();
    ASSERT_NE(minimise, nullptr);
    QTest::mouseClick(minimise, Qt::LeftButton);
    // The callback only counts and leaves the dialog alive, so the second way of closing can be
    // tried on the same one.
    EXPECT_EQ(reports.closes, 2);
}
