// What widgets paint themselves, measured in a grab: the text runs of a widget's own paintEvent
// (a chat row's name and time) and the icons of buttons and labels. Runs of ink are found against
// the widget's ground (a flat patch of another colour, a bubble or a chip, is a ground in turn),
// and each is measured as contrast_check measures a text.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

class QWidget;

namespace painted {

// The runs of ink in `area` of `picture` (its pixels), leaving out `holes`: glyphs near each other
// on a line make one run; lines, frames and pictures (no flat ground inside) are none.
QList<QRect> inkRuns(const QImage& picture, const QRect& area, const QList<QRect>& holes);

// Whether `widget` is one of the client's pictures (an image, an avatar, a map), by its class.
bool isPicture(const QWidget* widget);

// The unreadable runs the widgets under `root` paint themselves, one (the worst) a widget, each
// named with its measures; `picture` is a grab of `window`.
QStringList unreadableRuns(QWidget& window, QWidget* root, const QImage& picture);

} // namespace painted
