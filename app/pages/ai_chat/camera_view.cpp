#include "pages/ai_chat/camera_view.h"

#include "components/common/plain_label.h"
#include "pages/ai_chat/camera_capture.h"

#include <QCameraDevice>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <utility>

namespace {

constexpr QSize kViewfinderSize{480, 360};

// The latest frame, scaled into the widget with its proportions kept, on black.
class Viewfinder : public QWidget {
public:
    explicit Viewfinder(QVideoSink& sink)
    {
        setFixedSize(kViewfinderSize);
        connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            m_frame = frame.toImage();
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        const QSize shown = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_frame);
    }

private:
    QImage m_frame;
};

QString elapsedText(int seconds)
{
    return QStringLiteral("%1 / %2 秒").arg(seconds).arg(ICameraCapture::kMaxVideoSeconds);
}

} // namespace

CameraView::CameraView(const QCameraDevice& device, QString folder, QWidget* parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
    , m_camera(device)
    , m_viewfinder(new Viewfinder(m_sink))
    , m_elapsed(plainLabel())
    , m_photo(new QPushButton(QStringLiteral("拍照")))
    , m_video(new QPushButton(QStringLiteral("录像")))
    , m_cancel(new QPushButton(QStringLiteral("取消")))
{
    setObjectName(QStringLiteral("cameraView"));
    setAutoFillBackground(true);
    m_session.setCamera(&m_camera);
    m_session.setImageCapture(&m_imageCapture);
    m_session.setRecorder(&m_recorder);
    m_session.setVideoSink(&m_sink);
    // Medium resolution, no flash on a desktop camera.
    m_imageCapture.setResolution(1280, 720);
    m_imageCapture.setQuality(QImageCapture::NormalQuality);
    m_recorder.setQuality(QMediaRecorder::NormalQuality);
    m_recorder.setVideoResolution(1280, 720);

    connect(&m_imageCapture, &QImageCapture::imageSaved, this, [this](int, const QString& path) {
        if (!std::exchange(m_done, true))
            emit captured(path);
    });
    connect(
        &m_imageCapture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString& reason) {
            if (!std::exchange(m_done, true))
                emit failed(reason);
        });
    connect(&m_recorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
        if (state != QMediaRecorder::StoppedState || m_done)
            return;
        m_ticker.stop();
        m_done = true;
        emit captured(m_recorder.actualLocation().toLocalFile());
    });
    connect(&m_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString& reason) {
        if (!std::exchange(m_done, true))
            emit failed(reason);
    });
    connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& reason) {
        if (!std::exchange(m_done, true))
            emit failed(reason);
    });

    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &CameraView::tick);
    connect(m_photo, &QPushButton::clicked, this, &CameraView::takePhoto);
    connect(m_video, &QPushButton::clicked, this, &CameraView::toggleRecording);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (std::exchange(m_done, true))
            return;
        m_recorder.stop();
        emit cancelled();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_elapsed);
    buttons->addWidget(m_video);
    buttons->addWidget(m_photo);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_viewfinder);
    column->addLayout(buttons);
    m_camera.start();
}

CameraView::~CameraView()
{
    m_done = true; // the stop below reports nothing
    m_recorder.stop();
    m_camera.stop();
}

QString CameraView::nextFile(const QString& suffix) const
{
    QDir().mkpath(m_folder);
    return QDir(m_folder).filePath(
        QStringLiteral("camera_%1.%2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz")), suffix));
}

void CameraView::takePhoto()
{
    if (m_done || m_recorder.recorderState() != QMediaRecorder::StoppedState)
        return;
    m_photo->setEnabled(false);
    m_video->setEnabled(false);
    m_imageCapture.captureToFile(nextFile(QStringLiteral("jpg")));
}

void CameraView::toggleRecording()
{
    if (m_done)
        return;
    if (m_recorder.recorderState() == QMediaRecorder::RecordingState) {
        m_recorder.stop(); // the file is reported once written
        return;
    }
    m_recorder.setOutputLocation(QUrl::fromLocalFile(nextFile(QStringLiteral("mp4"))));
    m_recorder.record();
    m_seconds = 0;
    m_elapsed->setText(elapsedText(0));
    m_video->setText(QStringLiteral("停止"));
    m_photo->setEnabled(false);
    m_ticker.start();
}

void CameraView::tick()
{
    m_elapsed->setText(elapsedText(++m_seconds));
    if (m_seconds >= ICameraCapture::kMaxVideoSeconds) {
        m_ticker.stop();
        m_recorder.stop();
    }
}
