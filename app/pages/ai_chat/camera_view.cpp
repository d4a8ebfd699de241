/*
 * Shows live camera frames and lets the user take one photo or record one video, then reports a
 * single outcome. The buttons send requests to the camera, and the camera answers later through
 * its photoSaved, recorded and failed signals. m_done joins these paths: the first outcome sets
 * it, and later reports and clicks are dropped. While a video runs, a one-second timer updates the
 * counter and ends the recording at the limit.
 */
#include "pages/ai_chat/camera_view.h"

#include "framework/plain_label.h"
#include "pages/ai_chat/camera_capture.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr QSize kViewfinderSize{480, 360};

// The latest frame, scaled into the widget with its proportions kept, on black.
class Viewfinder : public QWidget {
public:
    explicit Viewfinder(velmora_common::Camera& camera)
    {
        setFixedSize(kViewfinderSize);
        connect(&camera, &velmora_common::Camera::frameChanged, this, [this](const QImage& frame) {
            m_frame = frame;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Until the first frame arrives the image is null and the widget stays plain black.
        if (m_frame.isNull())
            return;
        // A 1920x1080 frame in the 480x360 widget becomes 480x270, drawn 45 pixels from the top
        // with black bars above and below.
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

// The member order matters: m_viewfinder is built from *m_camera, so m_camera must stay declared
// before it, and the camera passed in must not be null.
CameraView::CameraView(std::unique_ptr<velmora_common::Camera> camera, QString folder, QWidget* parent)
    : QWidget(parent)
    , m_folder(std::move(folder))
    , m_camera(std::move(camera))
    , m_viewfinder(new Viewfinder(*m_camera))
    , m_elapsed(plainLabel())
    , m_photo(new QPushButton(QStringLiteral("拍照")))
    , m_video(new QPushButton(QStringLiteral("录像")))
    , m_cancel(new QPushButton(QStringLiteral("取消")))
{
    using velmora_common::Camera;
    setObjectName(QStringLiteral("cameraView"));
    setAutoFillBackground(true);
    connect(m_camera.get(), &Camera::photoSaved, this, [this](const QString& path) {
        // exchange() sets m_done and returns its former value, so the test and the marking are one
        // step.
        if (!std::exchange(m_done, true))
            emit captured(path);
    });
    connect(m_camera.get(), &Camera::recorded, this, [this](const QString& path) {
        if (m_done)
            return;
        m_ticker.stop();
        m_done = true;
        emit captured(path);
    });
    connect(m_camera.get(), &Camera::failed, this, [this](const QString& reason) {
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
        // m_done is already true here, so a file reported because of this stop is ignored and the
        // user's cancel stands.
        m_camera->stopRecording();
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
    m_camera->start();
}

CameraView::~CameraView()
{
    // Done by hand because members are destroyed in reverse order: m_ticker, which the recorded
    // handler stops, would otherwise go before the camera.
    m_camera.reset(); // stops, reporting nothing
}

QString CameraView::nextFile(const QString& suffix) const
{
    // The folder is created when a file is first needed. The time in the name goes down to
    // milliseconds, which keeps successive captures apart.
    QDir().mkpath(m_folder);
    return QDir(m_folder).filePath(
        QStringLiteral("camera_%1.%2")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmsszzz")), suffix));
}

void CameraView::takePhoto()
{
    if (m_done || m_camera->isRecording())
        return;
    // Neither button is enabled again, since a photo request ends in captured or failed. Cancel
    // stays usable meanwhile.
    m_photo->setEnabled(false);
    m_video->setEnabled(false);
    m_camera->capturePhoto(nextFile(QStringLiteral("jpg")));
}

void CameraView::toggleRecording()
{
    if (m_done)
        return;
    if (m_camera->isRecording()) {
        m_camera->stopRecording(); // the file is reported once written
        return;
    }
    m_camera->record(nextFile(QStringLiteral("mp4")));
    m_seconds = 0;
    m_elapsed->setText(elapsedText(0));
    m_video->setText(QStringLiteral("停止"));
    m_photo->setEnabled(false);
    m_ticker.start();
}

void CameraView::tick()
{
    // The count rises before the test, so the 60th tick shows 60 and stops the recording. The view
    // finishes later, when the camera reports the file.
    m_elapsed->setText(elapsedText(++m_seconds));
    if (m_seconds >= ICameraCapture::kMaxVideoSeconds) {
        m_ticker.stop();
        m_camera->stopRecording();
    }
}
