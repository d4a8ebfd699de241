// Where a popup menu goes next to its anchor: below or above it, aligned left, centre or right
// inside the menu area, with its arrow at the anchor's centre. A pure function of sizes and
// positions, all in the menu area's coordinates.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace velmora_common {

// The first three place the menu below the anchor.
enum class MenuPosition { bottomLeft, bottomCenter, bottomRight, topLeft, topCenter, topRight };

// Where the three children of a menu go; the arrow that is not used is parked out of sight.
struct MenuLayout {
    MenuPosition position = MenuPosition::bottomCenter;
    QRectF content;
    QPointF arrow;
    QPointF downArrow;

    bool isBelow() const { return int(position) <= int(MenuPosition::bottomRight); }
};

struct MenuLayoutDelegate {
    // Where the unused arrow is parked.
    static constexpr QPointF kHiddenArrow{-100, 0};

    QSizeF anchorSize;
    // The anchor's top-left corner in the menu area.
    QPointF anchorOffset;
    qreal anchorGap = 0;
    // Height of the on-screen keyboard at the bottom of the area (0 without one).
    qreal bottomInset = 0;
    // Vertical position of the last primary press on the anchor, if any.
    std::optional<qreal> pressY;

    // Places a content of `content` size and an arrow of `arrow` size in an area of `area` size.
    MenuLayout layout(const QSizeF& area, const QSizeF& content, const QSizeF& arrow) const;
};

} // namespace velmora_common
