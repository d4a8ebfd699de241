// The media library's objects on Qt Multimedia, behind the interfaces the IM side declares
// (utils/media/media_library.h). The library exports them as one table.
#pragma once

#include "utils/media/media_library.h"

namespace velmora_common::media {

bool hasAudioOutput();
bool hasAudioInput();
bool hasCamera();
std::unique_ptr<MediaPlayer> player(bool video);
std::unique_ptr<SoundPlayer> soundPlayer();
std::unique_ptr<AudioRecorder> audioRecorder();
std::unique_ptr<Camera> camera(bool capture);
std::unique_ptr<QObject> droppedMicrophone();

} // namespace velmora_common::media
