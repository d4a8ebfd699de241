// Chooses Qt Multimedia's FFmpeg backend before the first media object exists: Qt 6.4's
// GStreamer backend crashes when GStreamer's base plugins are missing. Call before creating a
// player, recorder or capture session; an explicit QT_MEDIA_BACKEND is kept.
#pragma once

namespace velmora_common {

void ensureMediaBackend();

// Whether the machine has a sound output. Qt 6.4's FFmpeg player crashes in its audio thread when
// an audio output is attached and there is no device, so players attach one only when this holds
// (and play silently otherwise).
bool hasAudioOutput();

} // namespace velmora_common
