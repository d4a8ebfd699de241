// The floating panel: moving stays inside the window, resizing has a floor but no ceiling, the
// reports follow the gestures, and only presses outside the panel close it.
#include "components/drag_dialog/drag_dialog.h"

#include <QLabel>
#include <QTest>
#include <await.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Reports {
    QList<QPointF> positions;
    QList<QSizeF> sizes;
    int closes = 0;
};

std::unique_ptr<DragDialog> makeDialog(Reports& reports, QPointF position, QSizeF size, QSize window = {1000, 700})
{
    auto dialog = std::make_unique<DragDialog>(DragDialog::Options{
        .initialPosition = position,
        .initialSize = size,
        .title = new QLabel(QStringLiteral("笔记")),
        .content = new QLabel(QStringLiteral("内容")),
        .onClose = [&reports] { ++reports.closes; },
        .onPositionChanged = [&reports](QPointF p) { reports.positions.append(p); },
        .onSizeChanged = [&reports](QSizeF s) { reports.sizes.append(s); },
    });
    dialog->resize(window);
    dialog->show();
    return dialog;
}

} // namespace

TEST(DragDialog, ADragStopsAtTheWindowEdges)
{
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
        dialog->dragStart();
        dialog->dragUpdate(c.movement);
        dialog->dragEnd();
        EXPECT_EQ(dialog->position(), c.expected);
        EXPECT_EQ(dialog->panel()->geometry(), QRect(c.expected.toPoint(), QSize(300, 200)));
        EXPECT_EQ(reports.positions, QList<QPointF>{c.expected});
        EXPECT_TRUE(reports.sizes.isEmpty());
    }
}

TEST(DragDialog, APanelLargerThanTheWindowIsShrunkSoItsTitleBarStaysReachable)
{
    Reports reports;
    auto dialog = makeDialog(reports, {-50, -20}, {2000, 1500}, {1400, 900});
    EXPECT_EQ(dialog->panelSize(), QSizeF(1400, 900));
    EXPECT_EQ(dialog->position(), QPointF(0, 0));
    EXPECT_EQ(reports.sizes, QList<QSizeF>{QSizeF(1400, 900)});

    dialog->dragStart();
    dialog->dragUpdate({30, 30});
    dialog->dragEnd();
    EXPECT_EQ(dialog->position(), QPointF(0, 0));
}

TEST(DragDialog, ResizingHasAFloorButNoCeilingAndKeepsThePosition)
{
    Reports reports;
    auto dialog = makeDialog(reports, {10, 10}, {120, 100});
    EXPECT_EQ(dialog->panelSize(), QSizeF(120, 100)); // kept until the first resize movement
    dialog->resizeStart();
    EXPECT_TRUE(dialog->isResizing());
    dialog->resizeUpdate({1, 1});
    EXPECT_EQ(dialog->panelSize(), QSizeF(200, 150));
    dialog->resizeUpdate({5000, 4000});
    dialog->resizeEnd();
    EXPECT_FALSE(dialog->isResizing());
    EXPECT_EQ(dialog->panelSize(), QSizeF(5200, 4150));
    EXPECT_EQ(dialog->position(), QPointF(10, 10));
    EXPECT_EQ(reports.sizes, QList<QSizeF>{QSizeF(5200, 4150)});
}

TEST(DragDialog, AGestureThatRestsReportsOnceAtThePauseAndOnceAtTheEnd)
{
    Reports reports;
    auto dialog = makeDialog(reports, {100, 100}, {300, 200});
    dialog->setReportDelay(20ms);
    dialog->dragStart();
    dialog->dragUpdate({10, 0});
    dialog->dragUpdate({10, 0});
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports.positions.size() == 1; }));
    EXPECT_EQ(reports.positions.first(), QPointF(120, 100));
    dialog->dragUpdate({5, 0});
    dialog->dragEnd();
    testing_support::spin(40);
    EXPECT_EQ(reports.positions, (QList<QPointF>{{120, 100}, {125, 100}}));

    dialog->resizeStart();
    dialog->resizeUpdate({10, 10});
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports.sizes.size() == 1; }));
    dialog->resizeEnd();
    EXPECT_EQ(reports.sizes, (QList<QSizeF>{{310, 210}, {310, 210}}));
}

TEST(DragDialog, OnlyAPressOutsideThePanelOrTheMinimiseButtonCloses)
{
    Reports reports;
    auto dialog = makeDialog(reports, {100, 100}, {300, 200});
    QTest::mousePress(dialog->titleBar(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(dialog->titleBar(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mousePress(dialog->panel(), Qt::LeftButton, {}, QPoint(20, 120));
    QTest::mousePress(dialog->grip(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(dialog->grip(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(reports.closes, 0);

    QTest::mousePress(dialog.get(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(reports.closes, 1);
    QTest::mouseClick(dialog->minimiseButton(), Qt::LeftButton);
    EXPECT_EQ(reports.closes, 2);
}

TEST(DragDialog, DraggingTheTitleBarWithTheMouseMovesThePanel)
{
    Reports reports;
    auto dialog = makeDialog(reports, {100, 100}, {300, 200});
    QWidget* bar = dialog->titleBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), bar->mapToGlobal(QPointF(60, 50)), Qt::NoButton,
        Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_EQ(dialog->position(), QPointF(140, 130));
    EXPECT_EQ(reports.positions, QList<QPointF>{QPointF(140, 130)});
}
