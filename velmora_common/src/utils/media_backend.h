// Chooses Qt Multimedia's FFmpeg backend before the first media object exists: Qt 6.4's
// GStreamer backend crashes when GStreamer's base plugins are missing. Call before creating a
// player, recorder or capture session; an explicit QT_MEDIA_BACKEND is kept.
#pragma once

namespace velmora_common {

void ensureMediaBackend();

} // namespace velmora_common
