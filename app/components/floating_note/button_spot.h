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

// The top-left corner for a square of `side` pixels on `preferred`'s column, between `top` and
// `bottom`, the nearest to `preferred` (itself first) of those that cover nothing of `page` with a
// few pixels around them, else of those that cover nothing themselves, looked for within 100
// pixels first and then along the whole column; with none such, the one that covers least.
QPoint clearSpot(QWidget* page, QPoint preferred, int side, int top, int bottom);

} // namespace floating_note
