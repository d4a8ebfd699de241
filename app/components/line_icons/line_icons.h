// Small line icons drawn in one colour for the title strip, the notes panel, the editor's
// toolbar and the composer's attach button: the same strokes on every platform, unlike emoji or the style's own glyphs.
#pragma once

#include <QColor>
#include <QIcon>

namespace LineIcons {

enum class Kind { Minimise, Maximise, Restore, Close, Note, Delete, Link, Image, Table, Undo, Redo, Attach };

// The icon at `size` logical pixels (drawn for high-density screens too).
QIcon icon(Kind kind, const QColor& color, int size = 20);

} // namespace LineIcons
