/*
 * Keeps the shared stream in a function-local static, whose construction C++ makes thread-safe.
 */
#include "widgets/chat/voice/voice_stream.h"

namespace velmora_common {

VoiceStream& voiceStreamController()
{
    static VoiceStream stream;
    return stream;
}

} // namespace velmora_common
