/*
 * Paints one participant's current video frame and repaints whenever the participant or its track
 * reports a change. setTrack stores the track, and follow moves the signal connections over to it.
 * No frame is kept here: each paint asks the track for its latest picture, and showsVideo decides
 * between that picture and plain black.
 */
#include "pages/single/widgets/participant.h"

#include <QPainter>

// The class is chosen once, and a missing participant counts as remote. A later setTrack does not
// change isLocal(), so a view made for the own participant keeps mirroring.
ParticipantWidget* ParticipantWidget::widgetFor(const ParticipantTrack& track, QWidget* parent)
{
    if (track.participant && track.participant->isLocal())
        return new LocalParticipantWidget(track, parent);
    return new RemoteParticipantWidget(track, parent);
}

ParticipantWidget::ParticipantWidget(const ParticipantTrack& track, QWidget* parent)
    : QWidget(parent)
{
    // Works during construction because setTrack does not reach the pure virtual isLocal().
    setTrack(track);
}

void ParticipantWidget::setTrack(const ParticipantTrack& track)
{
    m_track = track;
    follow();
    update();
}

void ParticipantWidget::follow()
{
    // Without this the view would go on repainting for the previous participant and track, and
    // setting the same one again would connect it twice.
    disconnect(m_participantChanged);
    disconnect(m_trackChanged);
    if (m_track.participant)
        m_participantChanged
            = connect(m_track.participant, &CallParticipant::changed, this, qOverload<>(&QWidget::update));
    if (m_track.videoTrack)
        m_trackChanged = connect(m_track.videoTrack, &VideoTrack::changed, this, qOverload<>(&QWidget::update));
}

bool ParticipantWidget::showsVideo() const
{
    return m_track.videoTrack && !m_track.videoTrack->isMuted() && !m_track.videoTrack->frame().isNull();
}

void ParticipantWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!showsVideo())
        return;
    const QImage frame = m_track.videoTrack->frame();
    // Cover: scale to fill, crop the overflow, centred.
    const QSizeF scaled = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 640x360 frame in a 300x300 view scales to about 533x300, so x is about -117 and y is 0:
    // the sides are cropped equally.
    const QRectF target(
        (width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    if (isLocal()) {
        // Together these map x to width - x, which flips the picture within the view.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(target, frame);
}
