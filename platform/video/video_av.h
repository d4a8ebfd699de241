// Owning handles for FFmpeg's objects and the one way the video code opens a file with FFmpeg:
// local files only, common video containers only, interruptible. Used by the video sources only.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "utils/video_compressor.h"

#include <QString>
#include <memory>
#include <stop_token>

namespace velmora_common::av {

struct InputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputDeleter {
    void operator()(AVFormatContext* context) const;
};
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Scaler = std::unique_ptr<SwsContext, ScalerDeleter>;
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoDeleter>;

// Opens a local file and reads its stream information; null (logged) when it is missing, not in
// a known container or unreadable. `stop` (may be null) aborts blocking reads once requested and
// must outlive the input.
Input openInput(const QString& path, const std::stop_token* stop = nullptr);

// The video stream to use (never an attached cover picture), or -1.
int bestVideoStream(const AVFormatContext* input);

// What the opened file holds, with `videoIndex` as its video stream.
VideoInfo describe(const AVFormatContext* input, int videoIndex);

// An opened decoder for the stream, or null when FFmpeg has none for its codec.
Codec openDecoder(const AVStream* stream, int threads);

// Degrees the picture is turned clockwise for display (0, 90, 180 or 270).
int displayRotation(const AVStream* stream);

// The container's duration in seconds, else the stream's, else 0.
double durationSeconds(const AVFormatContext* input, const AVStream* stream);

// FFmpeg's description of an error code.
QString errorText(int code);

} // namespace velmora_common::av
