// The default camera: its frames into a sink and, when made for capture, a photo (1280x720,
// normal quality) or a video (1280x720, normal quality) into a file.
#include "media_objects.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaRecorder>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace velmora_common::media {

namespace {

// Joins a camera, a capture session and a video sink, and turns their Qt signals into those of the
// Camera interface. Each frame reaches the receiver as a QImage. The photo and video parts exist
// only when the object is made for capture; otherwise their pointers stay null and the photo and
// recording calls do nothing. Results come later by signal, not from the calls that ask for them.
class QtCamera final : public Camera {
public:
    explicit QtCamera(bool capture)
    {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& frame) { emit frameChanged(frame.toImage()); });
        // Camera, photo and recorder errors all end in the same failed signal, so a receiver has
        // only the reason text to tell them apart.
        connect(&m_camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& reason) { emit failed(reason); });
        if (capture)
            setUpCapture();
    }
    // Its owner is being destroyed too: the stops and the members' teardown report nothing.
    ~QtCamera() override
    {
        // Must come before the stops: they can change the recorder's state, and the handlers
        // connected to this object would otherwise emit during destruction.
        blockSignals(true);
        if (m_recorder)
            m_recorder->stop();
        m_camera.stop();
    }

    void start() override { m_camera.start(); }
    void capturePhoto(const QString& path) override
    {
        // Without capture the request is dropped silently, with neither photoSaved nor failed.
        if (m_imageCapture)
            m_imageCapture->captureToFile(path);
    }
    void record(const QString& path) override
    {
        if (!m_recorder)
            return;
        // The location has to be set before record(), which starts writing to it.
        m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
        m_recorder->record();
    }
    void stopRecording() override
    {
        if (m_recorder)
            m_recorder->stop();
    }
    bool isRecording() const override
    {
        // A missing recorder and a paused one both count as not recording.
        return m_recorder && m_recorder->recorderState() == QMediaRecorder::RecordingState;
    }

private:
    // No flash on a desktop camera.
    void setUpCapture()
    {
        m_imageCapture = std::make_unique<QImageCapture>();
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session.setImageCapture(m_imageCapture.get());
        m_session.setRecorder(m_recorder.get());
        m_imageCapture->setResolution(1280, 720);
        m_imageCapture->setQuality(QImageCapture::NormalQuality);
        m_recorder->setQuality(QMediaRecorder::NormalQuality);
        m_recorder->setVideoResolution(1280, 720);
        connect(m_imageCapture.get(), &QImageCapture::imageSaved, this,
            [this](int, const QString& path) { emit photoSaved(path); });
        connect(m_imageCapture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error, const QString& reason) { emit failed(reason); });
        connect(
            m_recorder.get(), &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
                // Reported on reaching the stopped state rather than in stopRecording(), because
                // the recorder finishes its file asynchronously. The path is the recorder's actual
                // location, which may differ from the one asked for.
                if (state == QMediaRecorder::StoppedState)
                    emit recorded(m_recorder->actualLocation().toLocalFile());
            });
        connect(m_recorder.get(), &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& reason) { emit failed(reason); });
    }

    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    // Both stay null unless made for capture. Declared after the session, they are destroyed
    // before it.
    std::unique_ptr<QImageCapture> m_imageCapture;
    std::unique_ptr<QMediaRecorder> m_recorder;
};

} // namespace

std::unique_ptr<Camera> camera(bool capture)
{
    return std::make_unique<QtCamera>(capture);
}

} // namespace velmora_common::media
