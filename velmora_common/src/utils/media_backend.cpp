#include "utils/media_backend.h"

#include <QtGlobal>

namespace velmora_common {

void ensureMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace velmora_common
