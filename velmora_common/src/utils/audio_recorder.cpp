#include "utils/audio_recorder.h"

#include "utils/media_backend.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCoroSignal>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

namespace velmora_common {

QtAudioRecorder::QtAudioRecorder()
    : m_session((ensureMediaBackend(), std::make_unique<QMediaCaptureSession>()))
    , m_input(std::make_unique<QAudioInput>())
    , m_recorder(std::make_unique<QMediaRecorder>())
{
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setAudioBitRate(128000);
    m_recorder->setAudioSampleRate(44100);
    m_recorder->setAudioChannelCount(2);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
}

QtAudioRecorder::~QtAudioRecorder() = default;

bool QtAudioRecorder::hasPermission()
{
    // The desktop asks no permission: a microphone may be used when one is present.
    return !QMediaDevices::audioInputs().isEmpty();
}

void QtAudioRecorder::start(const QString& path)
{
    m_input->setDevice(QMediaDevices::defaultAudioInput());
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_recorder->record();
}

bool QtAudioRecorder::isRecording() const
{
    return m_recorder->recorderState() == QMediaRecorder::RecordingState;
}

QCoro::Task<void> QtAudioRecorder::stop()
{
    if (m_recorder->recorderState() == QMediaRecorder::StoppedState)
        co_return;
    m_recorder->stop();
    while (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
        const auto changed
            = co_await qCoro(m_recorder.get(), &QMediaRecorder::recorderStateChanged, std::chrono::seconds(5));
        if (!changed)
            break;
    }
}

} // namespace velmora_common
