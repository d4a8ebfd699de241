// One participant's video on the call page: the track's picture covering the view (the own one
// mirrored) while it is present and not muted, else black. Follows the participant's changes.
// Owned by the call page.
#pragma once

#include "room/call_room.h"

#include <QPointer>
#include <QWidget>
#include <memory>

struct ParticipantTrack {
    QPointer<CallParticipant> participant;
    QPointer<VideoTrack> videoTrack; // may be absent
    bool isScreenShare = false;
};

class ParticipantWidget : public QWidget {
    Q_OBJECT
public:
    // A LocalParticipantWidget for the own participant, a RemoteParticipantWidget otherwise.
    static ParticipantWidget* widgetFor(const ParticipantTrack& track, QWidget* parent = nullptr);

    // Follows another participant (or the same one with another track).
    void setTrack(const ParticipantTrack& track);
    const ParticipantTrack& track() const { return m_track; }
    virtual bool isLocal() const = 0;
    // Whether the view draws a picture now (else it is black).
    bool showsVideo() const;

protected:
    ParticipantWidget(const ParticipantTrack& track, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    ParticipantTrack m_track;
    QMetaObject::Connection m_participantChanged;
    QMetaObject::Connection m_trackChanged;
};

class LocalParticipantWidget : public ParticipantWidget {
    Q_OBJECT
public:
    LocalParticipantWidget(const ParticipantTrack& track, QWidget* parent)
        : ParticipantWidget(track, parent)
    {
    }
    bool isLocal() const override { return true; }
};

class RemoteParticipantWidget : public ParticipantWidget {
    Q_OBJECT
public:
    RemoteParticipantWidget(const ParticipantTrack& track, QWidget* parent)
        : ParticipantWidget(track, parent)
    {
    }
    bool isLocal() const override { return false; }
};
