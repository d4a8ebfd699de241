// The audio recorder behind VoiceRecord: a small interface so that recording can be driven
// without a microphone, and its Qt Multimedia implementation. Owned by its VoiceRecord.
#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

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
};

// Records from the system's default audio input with Qt Multimedia.
class QtAudioRecorder : public AudioRecorder {
public:
    QtAudioRecorder();
    ~QtAudioRecorder() override;

    bool hasPermission() override;
    void start(const QString& path) override;
    bool isRecording() const override;
    QCoro::Task<void> stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
};

} // namespace velmora_common
