/*
 * Supplies the loopback room's video tracks, microphone and participants. A track holds its latest
 * picture and emits changed when the picture or the muted flag changes; a participant passes that
 * signal on as its own, so a view following either one repaints. Still pictures are drawn once,
 * while camera frames arrive from the media library's camera.
 */
#include "room/loopback_tracks.h"

#include "utils/media/media_library.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr QSize kLoopbackPictureSize{640, 360};

} // namespace

PictureTrack::PictureTrack(QImage picture, QObject* parent)
    : VideoTrack(parent)
    , m_picture(std::move(picture))
{
}

void PictureTrack::setMuted(bool muted)
{
    // An unchanged flag emits nothing, which spares the followers a needless repaint.
    if (m_muted == muted)
        return;
    m_muted = muted;
    emit changed();
}

QImage PictureTrack::namePicture(const QString& name)
{
    QImage image(kLoopbackPictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 0, image.height());
    background.setColorAt(0, QColor(0x2B, 0x3A, 0x55));
    background.setColorAt(1, QColor(0x10, 0x18, 0x28));
    // A new QImage has undefined pixels, so the gradient must cover the whole picture before the
    // text is drawn.
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(48);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    return image;
}

QImage PictureTrack::testPicture()
{
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    QImage image(kLoopbackPictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    const int count = int(std::size(bars));
    // Rounded up so that no strip stays unpainted: 640 / 7 gives 91, plus 1 is 92, and seven bars
    // reach 644. The painter clips the extra 4 pixels.
    const int width = image.width() / count + 1;
    for (int i = 0; i < count; ++i)
        painter.fillRect(i * width, 0, width, image.height(), bars[i]);
    // The caption band takes the lowest quarter: y 270 and height 90 in a picture 360 high.
    painter.fillRect(QRect(0, image.height() * 3 / 4, image.width(), image.height() / 4), QColor(0x20, 0x20, 0x20));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(QRect(0, image.height() * 3 / 4, image.width(), image.height() / 4), Qt::AlignCenter,
        QStringLiteral("测试画面"));
    return image;
}

// Only made when available(), so the media library is loaded.
CameraTrack::CameraTrack(QObject* parent)
    : VideoTrack(parent)
    , m_camera(velmora_common::mediaLibrary()->camera(false))
{
    // Connected before start() so that no early frame is missed. Until the first one arrives
    // frame() is a null image, which ParticipantWidget shows as black.
    connect(m_camera.get(), &velmora_common::Camera::frameChanged, this, [this](const QImage& frame) {
        m_frame = frame;
        emit changed();
    });
    m_camera->start();
}

bool CameraTrack::available()
{
    return velmora_common::hasCamera();
}

DroppedMicrophone::DroppedMicrophone()
{
    // Without the media library m_source stays null and isOpen() reports false.
    if (const auto* library = velmora_common::mediaLibrary())
        m_source = library->droppedMicrophone();
}

LoopbackParticipant::LoopbackParticipant(QString identity, QString name, bool local, QObject* parent)
    : CallParticipant(parent)
    , m_identity(std::move(identity))
    , m_name(std::move(name))
    , m_local(local)
{
}

QList<TrackPublication> LoopbackParticipant::videoTrackPublications() const
{
    // m_video also turns null by itself if the track is deleted elsewhere, and then nothing is
    // published.
    if (!m_video)
        return {};
    return {TrackPublication{TrackPublication::Kind::video, TrackPublication::Source::camera, m_video}};
}

void LoopbackParticipant::setVideo(VideoTrack* track)
{
    // The old track is deleted later, not at once, since this call may come from a handler of its
    // own signal.
    if (m_video)
        m_video->deleteLater();
    m_video = track;
    if (track) {
        // Takes ownership, so the track is deleted with the participant.
        track->setParent(this);
        connect(track, &VideoTrack::changed, this, &CallParticipant::changed);
    }
    emit changed();
}
