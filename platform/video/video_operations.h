// The video library's operations on FFmpeg: what VideoCompressor promises for probe, compress and
// thumbnail (utils/video_compressor.h). The library exports them as one table (utils/video_codec.h).
#pragma once

#include "utils/video_compressor.h"

namespace velmora_common::video_codec {

std::optional<VideoInfo> probe(const QString& path);
VideoCompressor::Outcome compress(
    const QString& source, const QString& target, const VideoCompressor::Progress& progress, std::stop_token stop);
QImage thumbnail(const QString& path, int longSide);

} // namespace velmora_common::video_codec
