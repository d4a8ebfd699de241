// The dialogs, sheets and drawers that the pages' buttons and the gallery scenes open, each as a
// scene: the page under it, the steps that open it and the size its design gives. The gallery
// pictures one (`--dialog`) or checks the geometry of all at four window sizes (`--check-dialogs`).
#pragma once

#include "framework/route_entry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One step of opening a dialog: tried until it answers true (or the scene's time is up).
using DialogStep = std::function<bool()>;

struct DialogScene {
    QString key;
    QString route; // the page under the dialog
    RouteArguments arguments;
    std::vector<DialogStep> steps;
    // The size the design gives, capped like every dialog at the window less the margin.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<double> heightRatio;
    // The dialog's heading and its action buttons (by text or object name), in sight whichever
    // way its body is scrolled. Other buttons may scroll with a body that scrolls.
    QString title;
    QStringList actions;
};

std::vector<DialogScene> dialogScenes();

// Steps shared by scenes: press the first shown button named `name` (object name or text) on the
// topmost dialog, else on the page; wait until `done` holds; run `action` once.
DialogStep press(const QString& name);
DialogStep until(std::function<bool()> done);
DialogStep run(std::function<void()> action);
