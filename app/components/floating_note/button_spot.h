// Where the notes button goes when the user has not put it anywhere: its default spot, or the
// nearest spot up or down the same column where it covers none of the page's controls and texts.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace floating_note {

// The shown controls and texts of `page` (its descendants, not `page` itself) that reach into
// `area`, in `page`'s coordinates, each cut to what its ancestors let show: buttons, fields,
// switches and the like whole, a label's or an elided line's text and picture, and a
// pointing-hand widget without shown children whole.
QList<QRect> controlsAndTexts(QWidget* page, QRect area);

// What `page` draws in `area` (page coordinates), as it shows on screen: the pixels that differ
// strongly from their left or upper neighbour (glyphs, icons, emoji, control edges; not a plain
// ground or a faint card edge), counted for any rectangle by a summed-area table.
class DrawnDetail {
public:
    DrawnDetail(QWidget* page, QRect area);
    // The detail pixels of `rect` (page coordinates) inside the area.
    int pixelsIn(QRect rect) const;

private:
    QRect m_area;
    QList<int> m_sums;
};

// Whether a square of `side` pixels at `at` (page coordinates) covers nothing of `page`: no
// control or text, nothing drawn.
bool coversNothing(QWidget* page, QPoint at, int side);

// The top-left corner for a square of `side` pixels on `preferred`'s column, between `top` and
// `bottom`, the nearest to `preferred` (itself first) of those that cover nothing of `page` with a
// few pixels around them (no control or text, nothing drawn), else of those that cover nothing
// themselves, looked for within 100 pixels first and then along the whole column; with none such,
// the nearest that covers only texts (no button or field, no picture); when every spot of the
// column covers a control, the same in the columns to its left, else the one that covers least.
QPoint clearSpot(QWidget* page, QPoint preferred, int side, int top, int bottom);

} // namespace floating_note
