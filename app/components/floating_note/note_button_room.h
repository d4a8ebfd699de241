// The room the floating note's button takes at the window's right edge: it starts 70 pixels from
// that edge, so pages keep what they place at the right edge this far in, clear of it.
#pragma once

namespace floating_note {

inline constexpr int kRightClearance = 80;

} // namespace floating_note
