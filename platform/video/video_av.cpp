/*
 * Opens video files through FFmpeg and reads from them what the probing, thumbnail and compression
 * code needs. openInput yields an owning handle; bestVideoStream then picks a stream index, and
 * that index must be valid before it goes to describe, which indexes the stream array without a
 * check. Failures come back as null handles or -1 rather than exceptions. The functions share no
 * state except FFmpeg's process-wide log level, set once at the first open.
 */
#include "video_av.h"

#include "utils/im_logger.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace velmora_common::av {

namespace {

// The containers phones and cameras record into. Playlist and concatenating demuxers, which
// would open further files named inside the input, are left out.
constexpr const char* kVideoContainers = "mov,matroska,avi,mpegts,mpeg,flv,asf,ogg";

// FFmpeg polls this during blocking input and output; a non-zero answer makes the pending call
// fail with an error, which the caller sees as a failed open or read.
int interruptWhenStopRequested(void* opaque)
{
    return static_cast<const std::stop_token*>(opaque)->stop_requested() ? 1 : 0;
}

// FFmpeg's own console messages stay at errors; every failure is logged by the callers too.
void quietenFfmpegLogOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

void OutputDeleter::operator()(AVFormatContext* context) const
{
    // The file has to be closed first, because its handle is stored in the context that is freed
    // next. A target that was not opened has a null handle, which avio_closep accepts.
    if (context && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

Input openInput(const QString& path, const std::stop_token* stop)
{
    quietenFfmpegLogOnce();
    if (!QFileInfo(path).isFile()) {
        Logger::print(QStringLiteral("视频文件不存在：%1").arg(path));
        return {};
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return {};
    // Set before the open call, so that opening and probing can be interrupted as well as later
    // reads. Only the pointer is kept, not a copy of the token.
    if (stop) {
        context->interrupt_callback.callback = &interruptWhenStopRequested;
        context->interrupt_callback.opaque = const_cast<std::stop_token*>(stop);
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kVideoContainers, 0);
    // The "file:" prefix keeps a name such as "a:b.mp4" from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const int opened = avformat_open_input(&context, url.constData(), nullptr, &options);
    av_dict_free(&options);
    // On failure avformat_open_input has already freed the context, so there is nothing to release
    // here; ownership passes to Input only after success.
    if (opened < 0) {
        Logger::print(QStringLiteral("无法打开视频文件 %1：%2").arg(path, errorText(opened)));
        return {};
    }
    Input input(context);
    // Some containers carry no complete header, so sizes, codecs and durations may be known only
    // after FFmpeg has read some packets.
    if (const int found = avformat_find_stream_info(context, nullptr); found < 0) {
        Logger::print(QStringLiteral("无法读取视频文件 %1：%2").arg(path, errorText(found)));
        return {};
    }
    return input;
}

int bestVideoStream(const AVFormatContext* input)
{
    const int index = av_find_best_stream(const_cast<AVFormatContext*>(input), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Cover art in a music file shows up as a video stream with this flag; such a file counts as
    // having no video.
    if (index < 0 || (input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    return parameters->width > 0 && parameters->height > 0 ? index : -1;
}

VideoInfo describe(const AVFormatContext* input, int videoIndex)
{
    const AVStream* video = input->streams[videoIndex];
    VideoInfo info;
    info.size = QSize(video->codecpar->width, video->codecpar->height);
    info.rotation = displayRotation(video);
    info.durationSeconds = durationSeconds(input, video);
    info.bitRate = std::max<int64_t>(input->bit_rate, 0);
    info.container = QString::fromLatin1(input->iformat->name);
    info.videoCodec = QString::fromLatin1(avcodec_get_name(video->codecpar->codec_id));
    // Passing the video stream as the related one favours sound from the same programme when the
    // file holds several.
    const int audioIndex
        = av_find_best_stream(const_cast<AVFormatContext*>(input), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0) {
        info.hasAudio = true;
        info.audioCodec = QString::fromLatin1(avcodec_get_name(input->streams[audioIndex]->codecpar->codec_id));
    }
    return info;
}

Codec openDecoder(const AVStream* stream, int threads)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return {};
    Codec context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return {};
    // Tells the decoder the unit of the packet timestamps it is given.
    context->pkt_timebase = stream->time_base;
    context->thread_count = threads;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return {};
    return context;
}

int displayRotation(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The matrix is nine 32-bit integers, so fewer than 36 bytes cannot be read as one.
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    // The matrix turns the picture counter-clockwise by this angle.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    // Rounds to quarter turns and flips the direction. An angle of -90 gives 1 and so 90
    // clockwise; an angle of 90 gives -1, which the double modulo below turns into 3 and so 270.
    const long quarterTurns = std::lround(-counterClockwise / 90.0);
    return int(((quarterTurns % 4) + 4) % 4) * 90;
}

double durationSeconds(const AVFormatContext* input, const AVStream* stream)
{
    // The container counts in microseconds, so 12,500,000 is 12.5 seconds. The stream counts in
    // its own time base: 1,125,000 ticks of 1/90000 are 12.5 seconds too.
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        return double(input->duration) / AV_TIME_BASE;
    if (stream && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    return 0;
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace velmora_common::av
