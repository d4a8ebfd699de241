// What a video file holds, and its thumbnail.
#include "video_av.h"
#include "video_operations.h"

#include "utils/im_logger.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace velmora_common {

namespace {

// A first frame this dark on average (0-255) is taken as black.
constexpr int kBlackFrameLuma = 16;
// Seconds after the stream's start at which a second picture is tried when the first one is too
// dark.
constexpr double kSecondThumbnailAt = 1.0;
// A thumbnail gives up after this many packets without a picture (a damaged file).
constexpr int kThumbnailPacketLimit = 2000;

// Samples every fourth pixel of every fourth row, about a sixteenth of the picture: 640x360 gives
// 160 x 90 = 14,400 samples. Pixels are read as 32-bit values, so the image must have the format
// that toImage produces. An empty image counts as 0.
int averageLuma(const QImage& image)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 4, ++count)
            sum += qGray(line[x]);
    }
    return count ? int(sum / count) : 0;
}

// Decodes frames of the stream until one at or after `from` (stream time base) arrives; null
// when the file ends or breaks first.
av::Frame decodeFrameFrom(AVFormatContext* input, AVCodecContext* decoder, int streamIndex, int64_t from)
{
    av::Packet packet(av_packet_alloc());
    av::Frame frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    bool draining = false;
    for (int packets = 0; packets < kThumbnailPacketLimit;) {
        // Asks for a frame before reading more, because one packet can yield several frames and a
        // decoder with frames waiting may refuse new input.
        const int received = avcodec_receive_frame(decoder, frame.get());
        if (received == 0) {
            // AV_NOPTS_VALUE is the smallest 64-bit integer, so passing it as `from` accepts the
            // first frame. A frame without a timestamp cannot be compared and is accepted as well.
            if (frame->best_effort_timestamp == AV_NOPTS_VALUE || frame->best_effort_timestamp >= from)
                return frame;
            continue;
        }
        // EAGAIN means the decoder wants another packet. While draining there are none left to
        // give, so any result other than a frame ends the search.
        if (received != AVERROR(EAGAIN) || draining)
            return {};
        const int read = av_read_frame(input, packet.get());
        // The end of the file and a read error are treated alike: the null packet makes the
        // decoder hand over the frames it still holds back.
        if (read < 0) {
            draining = true;
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        // Only this stream's packets count towards the limit, so a file with much sound does not
        // use it up early.
        if (packet->stream_index == streamIndex) {
            ++packets;
            // A damaged packet is skipped; the decoder goes on with the next one.
            avcodec_send_packet(decoder, packet.get());
        }
        av_packet_unref(packet.get());
    }
    return {};
}

QImage toImage(const AVFrame* frame, QSize size)
{
    // One pass both scales and converts the colours. RGB32 means a native-endian 32-bit pixel in
    // FFmpeg and in Qt, so the scaler can write straight into the image's memory.
    av::Scaler scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
        size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(size, QImage::Format_RGB32);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    // Rows are addressed by Qt's own line length, which may include padding.
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0)
        return {};
    return image;
}

} // namespace

std::optional<VideoInfo> video_codec::probe(const QString& path)
{
    const av::Input input = av::openInput(path);
    if (!input)
        return std::nullopt;
    const int videoIndex = av::bestVideoStream(input.get());
    if (videoIndex < 0) {
        Logger::print(QStringLiteral("视频文件没有画面：%1").arg(path));
        return std::nullopt;
    }
    const AVStream* video = input->streams[videoIndex];
    // Checks only that a decoder exists for the codec; no picture is decoded, so a file with
    // damaged pictures can still pass.
    if (!avcodec_find_decoder(video->codecpar->codec_id)) {
        Logger::print(QStringLiteral("无法解码视频 %1 的画面").arg(path));
        return std::nullopt;
    }
    return av::describe(input.get(), videoIndex);
}

// Takes the first picture that decodes, replaces it with a later one if it is nearly black, and
// turns the result upright at the end. An empty image means that no picture could be read.
QImage video_codec::thumbnail(const QString& path, int longSide)
{
    const av::Input input = av::openInput(path);
    const int index = input ? av::bestVideoStream(input.get()) : -1;
    if (index < 0)
        return {};
    AVStream* stream = input->streams[index];
    // A single thread avoids frame threading, which would need several packets before the first
    // picture comes out.
    const av::Codec decoder = av::openDecoder(stream, 1);
    if (!decoder) {
        Logger::print(QStringLiteral("无法解码视频 %1 的画面").arg(path));
        return {};
    }
    const QSize size = VideoCompressor::fittedSize(QSize(stream->codecpar->width, stream->codecpar->height), longSide);
    av::Frame frame = decodeFrameFrom(input.get(), decoder.get(), index, AV_NOPTS_VALUE);
    QImage image = frame ? toImage(frame.get(), size) : QImage();
    if (image.isNull()) {
        Logger::print(QStringLiteral("视频 %1 没有可读的画面").arg(path));
        return {};
    }
    if (averageLuma(image) < kBlackFrameLuma) {
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        // Converts the offset into stream ticks and adds the stream's start: with a 1/90000 time
        // base and a start of 3000, the target is 93,000.
        const int64_t at
            = start + av_rescale_q(int64_t(kSecondThumbnailAt * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
        // The seek lands on a keyframe at or before the target, since decoding has to begin there;
        // decodeFrameFrom then drops the pictures before `at`.
        if (av_seek_frame(input.get(), index, at, AVSEEK_FLAG_BACKWARD) >= 0) {
            // Discards frames from the old position and ends any draining; a decoder that had
            // reached its end would otherwise accept no more packets.
            avcodec_flush_buffers(decoder.get());
            if (const av::Frame later = decodeFrameFrom(input.get(), decoder.get(), index, at)) {
                // The first picture stays if the later one cannot be decoded or converted. The
                // later one is used without another darkness check.
                if (const QImage laterImage = toImage(later.get(), size); !laterImage.isNull())
                    image = laterImage;
            }
        }
    }
    // Scaling used the stored, unturned size, so the turn comes last: a 1280x720 picture with a
    // rotation of 90 becomes 720x1280.
    if (const int rotation = av::displayRotation(stream))
        image = image.transformed(QTransform().rotate(rotation));
    return image;
}

} // namespace velmora_common
