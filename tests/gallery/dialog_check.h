// Opens the dialog scenes and checks where their dialogs lie: inside the window below its title
// strip, centred (sheets
// along the bottom), of their design's size where it gives one, every button and the title in
// sight whichever way the body is scrolled and no horizontal scroll bar.
#pragma once

#include "dialog_scenes.h"

#include <QDeadlineTimer>
#include <QStringList>

class QWidget;
struct Shard;

// Leaves for the scene's page and runs its steps, each once what the one before opened is at rest
// (settled.h), until its dialog shows and is at rest; false when it did not before `deadline`.
bool openDialogScene(const DialogScene& scene, QDeadlineTimer deadline);

// What is wrong with the topmost dialog of `window` (nothing when it lies as it should).
QStringList dialogGeometryFaults(QWidget* window, const DialogScene& scene);

// Every scene (or only `only`) of `shard` at 1600 x 1000 and again after resizes to 1200 x 800,
// 600 x 800 (narrow) and 1600 x 520 (low), each read at rest; prints each fault and the closing
// count; returns the number of failed checks.
int checkDialogScenes(QWidget& window, const QString& only, const Shard& shard);
