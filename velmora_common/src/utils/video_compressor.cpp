// VideoCompressor's rules: the size a sent video gets and which videos are sent as they are.
// Shared by the IM side and the video library.
#include "utils/video_compressor.h"

#include <algorithm>
#include <cmath>

namespace velmora_common {

namespace {

// Bit rate (video and audio) at or below which a fitting H.264 video is sent unchanged: about
// what the compression produces for a 720p phone clip.
constexpr qint64 kSmallEnoughBitRate = 2'500'000;

bool isMp4Family(const QString& container)
{
    return container.split(QLatin1Char(',')).contains(QLatin1String("mp4"));
}

} // namespace

QSize VideoCompressor::fittedSize(QSize source, int longSide)
{
    const int longest = std::max(source.width(), source.height());
    const double scale = longest > longSide ? double(longSide) / longest : 1.0;
    const auto even = [scale](int side) { return std::max(2, int(std::lround(side * scale)) & ~1); };
    return {even(source.width()), even(source.height())};
}

bool VideoCompressor::isSmallEnough(const VideoInfo& info)
{
    return isMp4Family(info.container) && info.videoCodec == QLatin1String("h264")
        && (!info.hasAudio || info.audioCodec == QLatin1String("aac"))
        && std::max(info.size.width(), info.size.height()) <= kMaxLongSide && info.bitRate > 0
        && info.bitRate <= kSmallEnoughBitRate;
}

} // namespace velmora_common
