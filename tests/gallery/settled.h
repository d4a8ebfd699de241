// When the client's window is at rest, so that what a check reads of it no longer depends on how
// fast the machine is: the scene's steps done (scene_steps.h), no request on its way to the demo
// server or to the IM worker (demo_client.h), no one-shot timer about to fire (within five seconds:
// a debounce, a scroll's settle, a frame the demo server sends later, a notice that goes), no
// animation running that ends (a page's slide, a fade, a scroll), and what was ready delivered
// (posted events, calls queued from other threads, layout requests, deletions). What moves for good does not count: a
// busy bar, an animation that loops, a blinking cursor, a repeating timer, a streamed answer the server keeps open as a
// channel; the page is read while they go on. Shared by the gallery's checks and the walk.
#pragma once

#include <QDeadlineTimer>
#include <QStringList>

namespace demo_client {

// From now on the framework's one-shot timers (OneShotTimer) are made so that stillMoving sees
// them; before the client starts.
void watchOneShotTimers();

// What keeps the client from rest, one entry a kind of thing; empty at rest. Delivers what is
// ready first.
QStringList stillMoving();

// Waits until the client is at rest; false, with what still moved in `moving`, when `deadline`
// passed first.
bool waitUntilSettled(QDeadlineTimer deadline, QStringList* moving = nullptr);

} // namespace demo_client
