// A chat list's pointer, shared by the panels and the report chat: a press of the primary button
// alone starts a drag; while it lasts, the pointer near the window's top or bottom band makes the
// list follower scroll; a release with no button held ends it.
#pragma once

class QEvent;
class QWidget;
class ScrollFollower;

class PointerDrag {
public:
    enum class Step { Pressed, Moved, Released, Other };

    // Feeds a press, move or release over the list; says which it was (Other for a release that
    // leaves a button held).
    Step feed(const QEvent* event, ScrollFollower& scroll, const QWidget* window);

private:
    bool m_dragging = false;
};
