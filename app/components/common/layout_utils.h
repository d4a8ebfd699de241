// Emptying a layout before its owner fills it again. Every item is taken out and deleted; the
// functions differ in when and how the widgets in it go, and nested layouts are emptied the same
// way. `keepLast` leaves that many items at the end (a closing stretch or footer) in place.
#pragma once

class QLayout;

// Deletes the widgets at once. Only for widgets that cannot be signalling right now.
void clearLayoutNow(QLayout* layout);
// Hides the widgets, clears their names (and their children's) and deletes them later, so one of
// them may be the sender of the signal being handled. They stay children of their parent until
// deleted (a widget made a window would make its deletion look through every widget of the
// application), but nothing of the old drawing shows or is found by name.
void clearLayout(QLayout* layout, int keepLast = 0);
// Takes the widgets out of their parent at once and deletes them later: they are no longer found
// among the parent's children, and one of them may be the sender of the signal being handled.
void clearLayoutDetached(QLayout* layout, int keepLast = 0);
