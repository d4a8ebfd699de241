// What a user sees of the client at one width in one theme: every text in sight readable on what is
// drawn behind it (the gallery's measure under the walk's rule, contrast_check.h), and every text
// run and icon a widget paints itself (sight_painted.h); no text cut without an ellipsis, at the
// top or bottom, or to fewer than four characters, no text over another and nothing out of the
// window (sight_layout.h); no text field narrower than 160 px and no text pane narrower than 200.
#pragma once

#include <QImage>
#include <QStringList>

class QWidget;

// The faults in sight under `root`, measured on `picture`, a grab of `window`; each names the text
// or the widget.
QStringList sightFaults(QWidget& window, QWidget* root, const QImage& picture);

// A fault's key in the list of known faults: "<theme>/<width> <stop> <fault>", the fault without its
// measures (contrast, colours) and with every number as '#', so the key holds from run to run.
QString sightKey(const QString& sight, const QString& stop, const QString& fault);
