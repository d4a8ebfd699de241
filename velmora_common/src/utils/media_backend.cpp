/*
 * Sets the backend variable when it is unset or empty, and asks Qt for sound outputs.
 */
#include "utils/media_backend.h"

#include <QMediaDevices>
#include <QtGlobal>

namespace velmora_common {

void ensureMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

bool hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace velmora_common
