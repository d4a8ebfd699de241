// The loopback room's participants and pictures: a generated still picture (the peer's name, or a
// test picture when there is no camera), the own camera through the media library, and the
// microphone, opened while published with its sound dropped. Owned by the loopback room.
#pragma once

#include "room/call_room.h"
#include "utils/media/camera.h"

#include <memory>

class PictureTrack : public VideoTrack {
    Q_OBJECT
public:
    explicit PictureTrack(QImage picture, QObject* parent = nullptr);

    QImage frame() const override { return m_picture; }
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted);

    // Dark picture with `name` in its middle.
    static QImage namePicture(const QString& name);
    // Colour bars with the caption "测试画面".
    static QImage testPicture();

private:
    QImage m_picture;
    bool m_muted = false;
};

// The default camera's pictures; only made when a camera exists.
class CameraTrack : public VideoTrack {
    Q_OBJECT
public:
    explicit CameraTrack(QObject* parent = nullptr);

    static bool available();
    QImage frame() const override { return m_frame; }
    bool isMuted() const override { return false; }

private:
    std::unique_ptr<velmora_common::Camera> m_camera;
    QImage m_frame;
};

// The default microphone, read and dropped while open; nothing when the machine has none.
class DroppedMicrophone {
public:
    DroppedMicrophone();
    bool isOpen() const { return m_source != nullptr; }

private:
    std::unique_ptr<QObject> m_source;
};

class LoopbackParticipant : public CallParticipant {
    Q_OBJECT
public:
    LoopbackParticipant(QString identity, QString name, bool local, QObject* parent = nullptr);

    QString identity() const override { return m_identity; }
    QString name() const override { return m_name; }
    bool isLocal() const override { return m_local; }
    QList<TrackPublication> videoTrackPublications() const override;

    // Publishes `track` as the camera (taking it), or unpublishes with none.
    void setVideo(VideoTrack* track);
    VideoTrack* video() const { return m_video; }

private:
    QString m_identity;
    QString m_name;
    bool m_local;
    QPointer<VideoTrack> m_video;
};
