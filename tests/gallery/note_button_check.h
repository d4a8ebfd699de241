// Checks that the floating note's button covers none of a page's controls and texts: the pages
// where it stood in the way, each at the walk's four window sizes (--check-note-button).
#pragma once

#include <QString>

class QWidget;
struct Shard;

// Every scene (or only `only`) of `shard` at 1600 x 1000, 1200 x 800, 1024 x 700 and 600 x 800,
// each read at rest (settled.h); prints each fault and the closing count; returns the number of
// failed checks.
int checkNoteButtonScenes(QWidget& window, const QString& only, const Shard& shard);
