/*
 * Checks MenuLayoutDelegate as plain geometry, without a widget. A delegate is given the anchor's
 * size and offset plus optional insets, and layout() turns area, content and arrow sizes into a
 * position, a content rectangle and the places of two arrows. The first test runs a table of
 * cases, each through a fresh delegate; the second looks at the gap between anchor and arrow.
 */
#include "widgets/chat/menu/menu_layout.h"

#include <gtest/gtest.h>

using velmora_common::MenuLayout;
using velmora_common::MenuLayoutDelegate;
using velmora_common::MenuPosition;

namespace {

// The fields up to bottomInset are input, the rest is the expected result.
struct MenuLayoutCase {
    const char* name;
    QRectF anchor;
    std::optional<qreal> pressY;
    qreal bottomInset;
    MenuPosition position;
    qreal contentLeft;
    qreal contentTop;
};

} // namespace

// Area 400 x 800, content 200 x 60, arrow 10 x 10.
TEST(MenuLayoutDelegate, PlacesTheMenuBelowOrAboveAndAlignsItInTheArea)
{
    // Below, the content starts at the anchor's bottom plus the arrow: 100 + 50 + 10 = 160. Above,
    // it starts at the anchor's top less arrow and content: 500 - 10 - 60 = 430. An inset of 300
    // leaves 500 of height, so the half line drops from 400 to 250 and an anchor at 300 counts as
    // low. Above an anchor at 40 the content would start at -30, so the press point at 300 takes
    // over: 300 - 70 = 230.
    const MenuLayoutCase cases[] = {
        {"upper half: below, centred", {100, 100, 200, 50}, std::nullopt, 0, MenuPosition::bottomCenter, 100, 160},
        {"lower half: above, centred", {100, 500, 200, 50}, std::nullopt, 0, MenuPosition::topCenter, 100, 430},
        {"keyboard moves the half line up", {100, 300, 200, 50}, std::nullopt, 300, MenuPosition::topCenter, 100, 230},
        {"near the left edge", {0, 100, 40, 50}, std::nullopt, 0, MenuPosition::bottomLeft, 0, 160},
        {"near the right edge", {360, 500, 40, 50}, std::nullopt, 0, MenuPosition::topRight, 200, 430},
        {"no room above the top: opens above the press point", {100, 40, 200, 700}, 300.0, 0, MenuPosition::topCenter,
            100, 230},
        {"tall anchor pressed near its top: below the press point", {100, 20, 200, 700}, 50.0, 0,
            MenuPosition::bottomCenter, 100, 60},
        {"short anchor pressed near its top: below the anchor", {100, 20, 200, 500}, 50.0, 0,
            MenuPosition::bottomCenter, 100, 530},
        {"room above: the press point changes nothing", {100, 500, 200, 50}, 520.0, 0, MenuPosition::topCenter, 100,
            430},
    };
    for (const MenuLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuLayoutDelegate delegate;
        delegate.anchorSize = c.anchor.size();
        delegate.anchorOffset = c.anchor.topLeft();
        delegate.bottomInset = c.bottomInset;
        delegate.pressY = c.pressY;
        const MenuLayout layout = delegate.layout({400, 800}, {200, 60}, {10, 10});
        EXPECT_EQ(layout.position, c.position);
        EXPECT_DOUBLE_EQ(layout.content.left(), c.contentLeft);
        EXPECT_DOUBLE_EQ(layout.content.top(), c.contentTop);
        EXPECT_EQ(layout.content.size(), QSizeF(200, 60));

        // The visible arrow points at the anchor's centre and touches the content; the other is parked.
        const qreal arrowLeft = c.anchor.center().x() - 5;
        if (layout.isBelow()) {
            EXPECT_DOUBLE_EQ(layout.arrow.x(), arrowLeft);
            EXPECT_DOUBLE_EQ(layout.arrow.y(), layout.content.top() - 10 + 0.1);
            EXPECT_EQ(layout.downArrow, MenuLayoutDelegate::kHiddenArrow);
        } else {
            EXPECT_DOUBLE_EQ(layout.downArrow.x(), arrowLeft);
            // Content and arrow overlap by 0.1. QRectF's bottom() is top plus height, so content
            // from 430 to 490 puts this arrow at 489.9.
            EXPECT_DOUBLE_EQ(layout.downArrow.y(), layout.content.bottom() - 0.1);
            EXPECT_EQ(layout.arrow, MenuLayoutDelegate::kHiddenArrow);
        }
    }
}

TEST(MenuLayoutDelegate, AnchorGapSeparatesArrowAndAnchor)
{
    MenuLayoutDelegate delegate;
    delegate.anchorSize = {100, 40};
    delegate.anchorOffset = {100, 100};
    delegate.anchorGap = 6;
    const MenuLayout layout = delegate.layout({400, 800}, {80, 30}, {10, 10});
    // The anchor ends at 140 and the gap moves that to 146; the content follows one arrow height
    // later, at 156.
    EXPECT_DOUBLE_EQ(layout.arrow.y(), 146.1);
    EXPECT_DOUBLE_EQ(layout.content.top(), 156);
}
