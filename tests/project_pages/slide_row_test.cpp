// The slide-to-reveal row driven by the mouse.
#include "components/slide_row/slide_row.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Drag {
    int to; // x where the drag ends, from a press at x 380
    bool open;
};

} // namespace

TEST(SlideRowTest, ADragTowardsTheStartRevealsThePaneAndIsNoTap)
{
    const Drag drags[] = {{200, true}, {375, false}, {330, false}};
    for (const Drag& drag : drags) {
        auto* content = new QPushButton(QStringLiteral("row"));
        int taps = 0;
        QObject::connect(content, &QPushButton::clicked, [&] { ++taps; });
        int actions = 0;
        SlideRow row(content, {{QStringLiteral("删除"), Qt::red, [&] { ++actions; }}}, 0.3);
        row.resize(400, 90);
        row.show();
        QTest::mousePress(content, Qt::LeftButton, {}, QPoint(380, 40));
        QMouseEvent move(QEvent::MouseMove, QPointF(drag.to, 40), content->mapToGlobal(QPointF(drag.to, 40)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(content, &move);
        QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(drag.to, 40));
        EXPECT_EQ(row.isOpen(), drag.open) << drag.to;
        EXPECT_EQ(taps, drag.to == 375 ? 1 : 0) << drag.to; // a move under the threshold is still a tap
        if (drag.open) {
            row.actionButtons().first()->click();
            EXPECT_EQ(actions, 1);
            EXPECT_FALSE(row.isOpen());
        }
    }
}
