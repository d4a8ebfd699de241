// The video library's table of operations: FFmpeg's work (probing, compressing, thumbnails) lives
// in libtavrix_video.so beside the executable, loaded on the first use and kept for the run, so a
// start maps none of FFmpeg's libraries. VideoCompressor calls through it.
#pragma once

#include "utils/video_compressor.h"

namespace velmora_common {

struct VideoCodec {
    std::optional<VideoInfo> (*probe)(const QString& path);
    VideoCompressor::Outcome (*compress)(
        const QString& source, const QString& target, const VideoCompressor::Progress& progress, std::stop_token stop);
    QImage (*thumbnail)(const QString& path, int longSide);
};

// The name the library exports its table under: `const VideoCodec* tavrix_video_codec()`.
inline constexpr const char* kVideoCodecSymbol = "tavrix_video_codec";

// The loaded library's table, or null (logged once) when it cannot be loaded. Thread-safe.
const VideoCodec* videoCodec();

} // namespace velmora_common
