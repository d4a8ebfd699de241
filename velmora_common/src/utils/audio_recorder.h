// The audio recorder behind VoiceRecord: a small interface so that recording can be driven
// without a microphone; the media library records with Qt Multimedia. Owned by its VoiceRecord.
#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

namespace velmora_common {

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // Whether a microphone may be used.
    virtual bool hasPermission() = 0;
    // Starts recording AAC-LC (128 kbit/s, 44.1 kHz, 2 channels) into an .m4a file.
    virtual void start(const QString& path) = 0;
    virtual bool isRecording() const = 0;
    // Stops; the file is complete when the task ends.
    virtual QCoro::Task<void> stop() = 0;

    // The media library's recorder on the default microphone, the library loaded on the first use;
    // without the library, one that has no microphone.
    static std::unique_ptr<AudioRecorder> create();
};

} // namespace velmora_common
