// Makes videos small enough to send (at most 1280 px on the long side, H.264 and AAC in an MP4
// with its index in front) and takes their thumbnails, on FFmpeg's libraries. Stateless; every
// operation is synchronous, may run on any thread and only reads its source file.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

namespace velmora_common {

// What a video file holds.
struct VideoInfo {
    QSize size; // the stored picture, before rotation
    int rotation = 0; // degrees turned clockwise for display: 0, 90, 180 or 270
    double durationSeconds = 0;
    qint64 bitRate = 0; // of the whole file, bits per second
    bool hasAudio = false;
    QString container; // FFmpeg's demuxer name, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString videoCodec; // e.g. "h264"
    QString audioCodec; // empty without audio
};

class VideoCompressor {
public:
    // The long side of a sent video, and of a thumbnail.
    static constexpr int kMaxLongSide = 1280;
    static constexpr int kThumbnailLongSide = 480;

    enum class Outcome {
        Compressed, // the target holds the smaller video
        AlreadySmall, // the source is sent as it is; no target is left
        Failed, // not a readable video, or writing failed; no target is left (logged)
        Cancelled, // stopped on request; no target is left
    };
    // Progress in whole percent (0-100), called on the compressing thread when it changes.
    using Progress = std::function<void(int percent)>;

    // What the file holds, or nothing (logged) when it is not a readable video with a video
    // stream FFmpeg can decode. Never throws.
    static std::optional<VideoInfo> probe(const QString& path);

    // Re-encodes `source` into `target` (overwritten; its permissions are kept). Never throws.
    static Outcome compress(
        const QString& source, const QString& target, const Progress& progress = {}, std::stop_token stop = {});

    // The picture to show for the video: the first frame, or the one at 1 s when the first is
    // black; turned upright, long side at most `longSide`. A null image (logged) on failure.
    static QImage thumbnail(const QString& path, int longSide = kThumbnailLongSide);

    // `source` shrunk to fit `longSide` (never enlarged), both sides even and at least 2.
    static QSize fittedSize(QSize source, int longSide);
    // Whether a video of `info` is sent as it is: H.264 (and AAC) in MP4/MOV, fitting
    // kMaxLongSide, at a bit rate the compression would not lower much.
    static bool isSmallEnough(const VideoInfo& info);
};

} // namespace velmora_common
