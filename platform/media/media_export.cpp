// The library's one export, its table, and the device queries.
#include "media_objects.h"

#include <QMediaDevices>

namespace velmora_common::media {

// Answers whether the machine has a sound output, a microphone or a camera by listing the devices
// afresh on each call, and hands out the table through which the library's functions are reached.
// A device plugged in later can therefore change an answer.
bool hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool hasAudioInput()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool hasCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

} // namespace velmora_common::media

extern "C" Q_DECL_EXPORT const velmora_common::MediaLibrary* tavrix_media_library()
{
    namespace media = velmora_common::media;
    // Constant and static, so each call returns the same pointer.
    static constexpr velmora_common::MediaLibrary table{
        .hasAudioOutput = &media::hasAudioOutput,
        .hasAudioInput = &media::hasAudioInput,
        .hasCamera = &media::hasCamera,
        .player = &media::player,
        .soundPlayer = &media::soundPlayer,
        .audioRecorder = &media::audioRecorder,
        .camera = &media::camera,
        .droppedMicrophone = &media::droppedMicrophone,
    };
    return &table;
}
