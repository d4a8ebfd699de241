// The media library's table: Qt Multimedia (and the dozen sound libraries it links) lives in
// libtavrix_media.so beside the executable, loaded on the first use of a player, recorder, camera
// or device query and kept for the run, so a start maps none of it. The objects it makes implement
// the small interfaces of this folder and utils/audio_recorder.h.
#pragma once

#include "utils/audio_recorder.h"
#include "utils/media/camera.h"
#include "utils/media/media_player.h"
#include "utils/media/sound_player.h"

#include <memory>

namespace velmora_common {

struct MediaLibrary {
    // Whether the machine has a sound output, a microphone, a camera.
    bool (*hasAudioOutput)();
    bool (*hasAudioInput)();
    bool (*hasCamera)();
    // A player on the sound output (when there is one), with frames when `video`.
    std::unique_ptr<MediaPlayer> (*player)(bool video);
    std::unique_ptr<SoundPlayer> (*soundPlayer)();
    // Records from the default microphone.
    std::unique_ptr<AudioRecorder> (*audioRecorder)();
    // The default camera, not started; with photos and recording when `capture`.
    std::unique_ptr<Camera> (*camera)(bool capture);
    // The default microphone opened, its sound read and dropped while the object lives; null when
    // the machine has none or it cannot be opened.
    std::unique_ptr<QObject> (*droppedMicrophone)();
};

// The name the library exports its table under: `const MediaLibrary* tavrix_media_library()`.
inline constexpr const char* kMediaLibrarySymbol = "tavrix_media_library";

// The loaded library's table, or null (logged once) when it cannot be loaded.
const MediaLibrary* mediaLibrary();

// The device queries, false without the library.
bool hasAudioOutput();
bool hasAudioInput();
bool hasCamera();

// The library's player, or one that has failed when the library cannot be loaded.
std::unique_ptr<MediaPlayer> createMediaPlayer(bool video);

} // namespace velmora_common
