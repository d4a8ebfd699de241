// Opens the dialog scenes and checks where their dialogs lie: inside the window below its title
// strip, centred (sheets
// along the bottom), of their design's size where it gives one, every button and the title in
// sight whichever way the body is scrolled and no horizontal scroll bar.
#pragma once

#include "dialog_scenes.h"

#include <QStringList>
#include <chrono>

class QWidget;

// Leaves for the scene's page and runs its steps until its dialog shows; false when it did not.
bool openDialogScene(const DialogScene& scene, std::chrono::milliseconds limit);

// What is wrong with the topmost dialog of `window` (nothing when it lies as it should).
QStringList dialogGeometryFaults(QWidget* window, const DialogScene& scene);

// Every scene (or only `only`) at 1600 x 1000 and again after resizes to 1200 x 800, 600 x 800
// (narrow) and 1600 x 520 (low); prints each fault and the closing count; returns the number of
// failed checks.
int checkDialogScenes(QWidget& window, const QString& only);
