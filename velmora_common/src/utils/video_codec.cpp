// VideoCompressor's FFmpeg operations, forwarded to the video library loaded on first use.
#include "utils/video_codec.h"

#include "utils/own_library.h"

namespace velmora_common {

const VideoCodec* videoCodec()
{
    // The static is initialised once, with concurrent first callers waiting for it. Its result is
    // kept even when null, so a failed load is not tried again.
    static const VideoCodec* const table = ownLibraryTable<VideoCodec>(
        QStringLiteral("libtavrix_video.so"), kVideoCodecSymbol, QStringLiteral("视频组件无法加载："));
    return table;
}

std::optional<VideoInfo> VideoCompressor::probe(const QString& path)
{
    const VideoCodec* codec = videoCodec();
    return codec ? codec->probe(path) : std::nullopt;
}

VideoCompressor::Outcome VideoCompressor::compress(
    const QString& source, const QString& target, const Progress& progress, std::stop_token stop)
{
    const VideoCodec* codec = videoCodec();
    // Without the library this gives Failed, as for an unreadable video, so callers need no
    // separate case; probe() and thumbnail() likewise fall back to their empty results.
    return codec ? codec->compress(source, target, progress, std::move(stop)) : Outcome::Failed;
}

QImage VideoCompressor::thumbnail(const QString& path, int longSide)
{
    const VideoCodec* codec = videoCodec();
    return codec ? codec->thumbnail(path, longSide) : QImage();
}

} // namespace velmora_common
