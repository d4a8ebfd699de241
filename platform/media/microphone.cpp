// The default microphone: recorded into an .m4a file, or opened with its sound dropped.
#include "media_objects.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QCoroSignal>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

namespace velmora_common::media {

namespace {

class QtAudioRecorder final : public AudioRecorder {
public:
    // The session keeps plain pointers to the input and the recorder and owns neither, so the
    // three are members with one lifetime.
    QtAudioRecorder()
    {
        m_session.setAudioInput(&m_input);
        m_session.setRecorder(&m_recorder);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder.setMediaFormat(format);
        m_recorder.setAudioBitRate(128000);
        m_recorder.setAudioSampleRate(44100);
        m_recorder.setAudioChannelCount(2);
        // QMediaRecorder heeds a requested bit rate only in a bit rate mode; in its default
        // quality mode the 128000 above would be ignored.
        m_recorder.setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    }

    // The desktop asks no permission: a microphone may be used when one is present.
    bool hasPermission() override { return hasAudioInput(); }

    void start(const QString& path) override
    {
        // Looked up at each start, so a microphone that became the default since the last
        // recording is used.
        m_input.setDevice(QMediaDevices::defaultAudioInput());
        m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
        m_recorder.record();
    }

    bool isRecording() const override { return m_recorder.recorderState() == QMediaRecorder::RecordingState; }

    // Await this before reading the file. If a wait runs out the task still ends normally, without
    // an error.
    QCoro::Task<void> stop() override
    {
        if (m_recorder.recorderState() == QMediaRecorder::StoppedState)
            co_return;
        m_recorder.stop();
        // The recorder may still be finishing the file when its stop() returns. Each wait lasts at
        // most five seconds, and an empty result means it ran out.
        while (m_recorder.recorderState() != QMediaRecorder::StoppedState) {
            const auto changed
                = co_await qCoro(&m_recorder, &QMediaRecorder::recorderStateChanged, std::chrono::seconds(5));
            if (!changed)
                break;
        }
    }

private:
    QMediaCaptureSession m_session;
    QAudioInput m_input;
    QMediaRecorder m_recorder;
};

class DroppedMicrophone final : public QObject {
public:
    explicit DroppedMicrophone(const QAudioDevice& device)
        : m_source(device, device.preferredFormat())
    {
    }
    ~DroppedMicrophone() override { m_source.stop(); }

    bool open()
    {
        QIODevice* input = m_source.start();
        if (!input)
            return false;
        // The sound has to be read to be dropped, or unread data would fill the source's buffer.
        // With input as context, the connection ends with that device.
        connect(input, &QIODevice::readyRead, input, [input] { input->readAll(); });
        return true;
    }

private:
    QAudioSource m_source;
};

} // namespace

// Null when there is no microphone or it does not open. Otherwise it stays open until the caller
// destroys the returned object.
std::unique_ptr<QObject> droppedMicrophone()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return nullptr;
    auto microphone = std::make_unique<DroppedMicrophone>(device);
    if (!microphone->open())
        return nullptr;
    return microphone;
}

std::unique_ptr<AudioRecorder> audioRecorder()
{
    return std::make_unique<QtAudioRecorder>();
}

} // namespace velmora_common::media
