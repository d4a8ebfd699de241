// Compression: demux, decode, scale, encode H.264 and AAC, mux MP4.
#include "video_av.h"
#include "video_operations.h"

#include "utils/im_logger.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace velmora_common {

namespace {

// x264's constant quality and speed: CRF 28 keeps a 720p phone clip clean at roughly a tenth of
// its size; "veryfast" encodes a minute of 1080p in seconds. The peak rate is capped so that a
// noisy clip stays small too.
constexpr const char* kH264Crf = "28";
constexpr const char* kH264Preset = "veryfast";
constexpr int64_t kVideoMaxRate = 2'500'000;
// In bits, like the peak rate in bits per second: 5,000,000 / 2,500,000 lets the rate control
// average over two seconds.
constexpr int kVideoBufferSize = 5'000'000;
// Bits per second: 64,000 for mono and 128,000 for stereo.
constexpr int64_t kAudioBitRatePerChannel = 64'000;
// Output sample rate when the AAC encoder does not list the source's own.
constexpr int kAudioFallbackRate = 48000;
// How long before its declared end a video's pictures may stop before it counts as truncated.
constexpr double kTruncatedSlackSeconds = 0.5;

using Outcome = VideoCompressor::Outcome;

// One compression: the source's decoders, the target's encoders and streams, and the position.
class VideoTranscodeJob {
public:
    VideoTranscodeJob(
        const QString& source, const QString& target, const VideoCompressor::Progress& progress, std::stop_token stop)
        : m_source(source)
        , m_target(target)
        , m_progress(progress)
        , m_stop(std::move(stop))
    {
    }

    // Closes the output before removing the file, because an open file cannot be deleted on every
    // platform. Every outcome except Compressed removes the target path, even when the job ended
    // before opening it, so the path must not name a file the caller wants to keep.
    Outcome run()
    {
        const Outcome outcome = transcode();
        m_output.reset();
        if (outcome != Outcome::Compressed)
            QFile::remove(m_target);
        return outcome;
    }

private:
    // Goes from opening and preparing through reading, flushing and the trailer to judging the
    // result. Early returns need no cleanup: the members own the FFmpeg objects and run() deals
    // with the target file.
    Outcome transcode()
    {
        // The input keeps a pointer to m_stop, which is declared before m_input and is therefore
        // destroyed after it.
        m_input = av::openInput(m_source, &m_stop);
        if (!m_input)
            return m_stop.stop_requested() ? Outcome::Cancelled : Outcome::Failed;
        m_videoIndex = av::bestVideoStream(m_input.get());
        if (m_videoIndex < 0)
            return fail(QStringLiteral("没有画面"));
        // Decided before any encoder is opened or the target is created, so a small video costs
        // only the probing.
        if (VideoCompressor::isSmallEnough(av::describe(m_input.get(), m_videoIndex)))
            return Outcome::AlreadySmall;
        m_duration = av::durationSeconds(m_input.get(), videoStream());
        m_audioIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
        // The order matters: the video and audio steps add their streams to the output and read
        // its format flags, and the header written by openTarget must already know every stream. A
        // source without sound skips openAudio, but sound that cannot be prepared fails the whole
        // job.
        if (!openOutput() || !openVideo() || (m_audioIndex >= 0 && !openAudio()) || !openTarget())
            return fail(QStringLiteral("无法准备压缩"));
        // Compressed from readAll means only that the source was read to its end; the checks below
        // still decide the outcome.
        if (const Outcome read = readAll(); read != Outcome::Compressed)
            return read;
        // The trailer must follow the last packet. It writes the MP4 index, and with faststart it
        // also moves that index to the front.
        if (!flushAll() || av_write_trailer(m_output.get()) < 0)
            return fail(QStringLiteral("无法写出压缩结果"));
        if (m_framesWritten == 0 || isTruncated())
            return fail(QStringLiteral("文件不完整"));
        // Closes the target so that the size compared below is the finished file's. The reset in
        // run() then finds nothing left to do.
        m_output.reset();
        // A result that is no smaller than the source is pointless; it is reported as
        // AlreadySmall, and run() deletes it.
        if (QFileInfo(m_target).size() >= QFileInfo(m_source).size())
            return Outcome::AlreadySmall;
        report(100);
        return Outcome::Compressed;
    }

    // A stop request interrupts FFmpeg calls, which then look like ordinary errors, so the token
    // is checked first and such a failure is reported as Cancelled without a log line.
    Outcome fail(const QString& why)
    {
        if (m_stop.stop_requested())
            return Outcome::Cancelled;
        Logger::print(QStringLiteral("视频压缩失败（%1）：%2").arg(why, m_source));
        return Outcome::Failed;
    }

    AVStream* videoStream() const { return m_input->streams[m_videoIndex]; }
    AVStream* audioStream() const { return m_input->streams[m_audioIndex]; }

    // The file's start time, given in microseconds, in the unit of `timeBase`: 1,400,000 becomes
    // 126,000 at 1/90000. Picture and sound both subtract this one start, which keeps their offset
    // to each other. An unknown start counts as 0.
    int64_t startIn(AVRational timeBase) const
    {
        return m_input->start_time == AV_NOPTS_VALUE ? 0 : av_rescale_q(m_input->start_time, AV_TIME_BASE_Q, timeBase);
    }

    QByteArray targetUrl() const { return "file:" + QFile::encodeName(QFileInfo(m_target).absoluteFilePath()); }

    bool openOutput()
    {
        AVFormatContext* output = nullptr;
        // The muxer reopens the target by this name to move the index to the front.
        if (avformat_alloc_output_context2(&output, nullptr, "mp4", targetUrl().constData()) < 0 || !output)
            return false;
        m_output.reset(output);
        return true;
    }

    // The encoder must already be open, because opening it produces the header data copied here.
    // The time base is only a proposal that the muxer may change when it writes the header. The
    // returned stream belongs to m_output.
    AVStream* addStream(AVCodecContext* encoder)
    {
        AVStream* stream = avformat_new_stream(m_output.get(), nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
            return nullptr;
        stream->time_base = encoder->time_base;
        return stream;
    }

    bool openVideo()
    {
        const AVStream* source = videoStream();
        // Zero threads lets FFmpeg choose the number itself.
        m_videoDecoder = av::openDecoder(source, 0);
        // Requested by name because "crf" and "preset" below are private options of this encoder.
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (!m_videoDecoder || !codec)
            return false;
        m_videoEncoder.reset(avcodec_alloc_context3(codec));
        if (!m_videoEncoder)
            return false;
        AVCodecContext* encoder = m_videoEncoder.get();
        const QSize size = VideoCompressor::fittedSize(
            QSize(source->codecpar->width, source->codecpar->height), VideoCompressor::kMaxLongSide);
        encoder->width = size.width();
        encoder->height = size.height();
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->sample_aspect_ratio = source->codecpar->sample_aspect_ratio;
        // With the source's time base, picture timestamps need only the start subtracted and no
        // rescaling; scaled() relies on this.
        encoder->time_base = source->time_base;
        encoder->framerate = av_guess_frame_rate(m_input.get(), const_cast<AVStream*>(source), nullptr);
        encoder->rc_max_rate = kVideoMaxRate;
        encoder->rc_buffer_size = kVideoBufferSize;
        // MP4 stores the codec headers once, in the file's own header, instead of repeating them
        // in the stream. The flag has an effect only if set before the encoder is opened.
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(encoder->priv_data, "crf", kH264Crf, 0);
        av_opt_set(encoder->priv_data, "preset", kH264Preset, 0);
        if (avcodec_open2(encoder, codec, nullptr) < 0)
            return false;
        m_videoOut = addStream(encoder);
        if (!m_videoOut)
            return false;
        m_videoOut->sample_aspect_ratio = encoder->sample_aspect_ratio;
        // The display rotation travels as it is; the picture is not turned.
        size_t matrixSize = 0;
        // Must be attached before openTarget writes the header, which is where the muxer stores
        // it. A source without a matrix gets none.
        if (const uint8_t* matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
            uint8_t* copy = av_stream_new_side_data(m_videoOut, AV_PKT_DATA_DISPLAYMATRIX, matrixSize);
            if (!copy)
                return false;
            std::memcpy(copy, matrix, matrixSize);
        }
        m_videoStart = startIn(source->time_base);
        return true;
    }

    // Builds the sound path: decoder, resampler, sample queue, encoder. The queue is needed
    // because decoded frames and the encoder's frames can differ in length.
    bool openAudio()
    {
        m_audioDecoder = av::openDecoder(audioStream(), 1);
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!m_audioDecoder || !codec || !codec->sample_fmts)
            return false;
        m_audioEncoder.reset(avcodec_alloc_context3(codec));
        if (!m_audioEncoder)
            return false;
        AVCodecContext* decoder = m_audioDecoder.get();
        AVCodecContext* encoder = m_audioEncoder.get();
        // Mono stays mono and anything with more channels becomes stereo, so six channels are
        // mixed down to two. A count of 0 is treated as mono.
        const int channels = std::clamp(decoder->ch_layout.nb_channels, 1, 2);
        av_channel_layout_default(&encoder->ch_layout, channels);
        // Takes the first format the encoder lists; the resampler converts to it whatever the
        // decoder delivers.
        encoder->sample_fmt = codec->sample_fmts[0];
        encoder->sample_rate = kAudioFallbackRate;
        // Keeps the source's rate if the encoder lists it, which avoids a rate conversion;
        // otherwise, or without a list, the fallback stands.
        for (const int* rate = codec->supported_samplerates; rate && *rate; ++rate) {
            if (*rate == decoder->sample_rate)
                encoder->sample_rate = decoder->sample_rate;
        }
        encoder->bit_rate = kAudioBitRatePerChannel * channels;
        // One tick per sample, so audio timestamps are plain sample counts.
        encoder->time_base = AVRational{1, encoder->sample_rate};
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(encoder, codec, nullptr) < 0)
            return false;
        m_audioOut = addStream(encoder);

        AVChannelLayout inLayout{};
        // Some sources give only a channel count without saying which channel is which. The
        // resampler needs a definite layout, so the usual one for that count is assumed.
        if (av_channel_layout_check(&decoder->ch_layout) && decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&inLayout, &decoder->ch_layout);
        else
            av_channel_layout_default(&inLayout, std::max(decoder->ch_layout.nb_channels, 1));
        SwrContext* resampler = nullptr;
        const int allocated = swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt,
            encoder->sample_rate, &inLayout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        // Handed to its owner before the result is checked, so it is freed on failure as well.
        m_resampler.reset(resampler);
        // The size is only a starting capacity of one encoder frame; the queue grows when more is
        // written.
        m_fifo.reset(av_audio_fifo_alloc(encoder->sample_fmt, channels, std::max(encoder->frame_size, 1)));
        m_audioStart = startIn(audioStream()->time_base);
        // The earlier steps are checked together here. swr_init comes after the allocation check
        // because it must not run on a resampler that was not created.
        return m_audioOut && allocated >= 0 && swr_init(resampler) >= 0 && m_fifo;
    }

    bool openTarget()
    {
        // The url was stored in the context by openOutput. The encoders are ready by now, so a
        // failure in preparing them leaves no half-written file.
        if (avio_open(&m_output->pb, m_output->url, AVIO_FLAG_WRITE) < 0)
            return false;
        AVDictionary* options = nullptr;
        // The index goes in front, so a player can start before the whole file has arrived.
        av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(m_output.get(), &options);
        // The muxer removes the options it used and leaves the others in the dictionary, which
        // still has to be freed.
        av_dict_free(&options);
        return written >= 0;
    }

    // Feeds the source packet by packet through the decoders. Everything downstream happens inside
    // decodeVideo and decodeAudio, so encoded packets reach the target while the source is still
    // being read.
    Outcome readAll()
    {
        av::Packet packet(av_packet_alloc());
        if (!packet)
            return fail(QStringLiteral("内存不足"));
        while (true) {
            // The interrupt callback covers only input calls, so this check is what stops the job
            // between packets while decoding and encoding take up the time.
            if (m_stop.stop_requested())
                return Outcome::Cancelled;
            const int read = av_read_frame(m_input.get(), packet.get());
            if (read == AVERROR_EOF)
                return Outcome::Compressed;
            if (read < 0)
                return fail(QStringLiteral("读取失败：%1").arg(av::errorText(read)));
            bool fed = true;
            // Packets of other streams, such as subtitles or a second sound track, are dropped.
            // Without sound m_audioIndex is negative and matches no packet.
            if (packet->stream_index == m_videoIndex)
                fed = decodeVideo(packet.get());
            else if (packet->stream_index == m_audioIndex)
                fed = decodeAudio(packet.get());
            // Releases the packet's data before the result is examined, since the same packet
            // object is filled again by the next read.
            av_packet_unref(packet.get());
            if (!fed)
                return fail(QStringLiteral("编码失败"));
        }
    }

    // Empties each stage in the order the data flows: the decoder's last pictures must reach the
    // encoder before the encoder is told to finish. For sound, the resampler's remainder (flushed
    // in decodeAudio) and the queue come in between.
    bool flushAll()
    {
        if (!decodeVideo(nullptr) || !encodeVideo(nullptr))
            return false;
        if (m_audioEncoder && (!decodeAudio(nullptr) || !drainFifo(true) || !encodeAudio(nullptr)))
            return false;
        return true;
    }

    // Feeds a packet (null: the end) to the video decoder and encodes every picture it gives.
    bool decodeVideo(const AVPacket* packet)
    {
        // A damaged packet is skipped; the decoder picks up again at the next one.
        if (avcodec_send_packet(m_videoDecoder.get(), packet) == AVERROR(ENOMEM))
            return false;
        av::Frame frame(av_frame_alloc());
        // Needing more input, reaching the end and a decoding error all end the loop in the same
        // way; only a failure further down makes the method return false.
        while (frame && avcodec_receive_frame(m_videoDecoder.get(), frame.get()) == 0) {
            const av::Frame picture = scaled(frame.get());
            if (!picture || !encodeVideo(picture.get()))
                return false;
            av_frame_unref(frame.get());
        }
        return bool(frame);
    }

    av::Frame scaled(const AVFrame* picture)
    {
        AVCodecContext* encoder = m_videoEncoder.get();
        // Reuses the scaler while the picture's size and format stay the same and replaces it when
        // they change mid-stream. The call frees the old context itself if it does not fit, so
        // release() must give up ownership first or it would be freed twice.
        m_scaler.reset(
            sws_getCachedContext(m_scaler.release(), picture->width, picture->height, AVPixelFormat(picture->format),
                encoder->width, encoder->height, encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
        av::Frame out(av_frame_alloc());
        if (!m_scaler || !out)
            return {};
        out->width = encoder->width;
        out->height = encoder->height;
        out->format = encoder->pix_fmt;
        // Each picture gets its own buffer, because the encoder may keep references to earlier
        // pictures while it looks ahead.
        if (av_frame_get_buffer(out.get(), 0) < 0
            || sws_scale(m_scaler.get(), picture->data, picture->linesize, 0, picture->height, out->data, out->linesize)
                <= 0)
            return {};
        // Timestamps from the start of the file, strictly increasing as the encoder wants them.
        int64_t pts = picture->best_effort_timestamp;
        // With a start of 3000, source times 3000, 6000 and 6000 become 0, 3000 and 3001; a
        // following picture without a timestamp gets 3002.
        pts = pts == AV_NOPTS_VALUE ? m_lastVideoPts + 1 : std::max(pts - m_videoStart, m_lastVideoPts + 1);
        m_lastVideoPts = pts;
        out->pts = pts;
        const int64_t frameLength = picture->pkt_duration > 0 ? picture->pkt_duration : 0;
        // Tracks in seconds where the latest picture ends; a missing duration counts as 0. Both
        // the progress and isTruncated use it.
        m_videoEnd = std::max(m_videoEnd, double(pts + frameLength) * av_q2d(encoder->time_base));
        // At 3 of 12 seconds this reports 25. It stops at 99 because the flush, the trailer and
        // the size check can still change the outcome; transcode() reports 100.
        if (m_duration > 0)
            report(std::min(99, int(100 * m_videoEnd / m_duration)));
        return out;
    }

    // Sends a picture (null: the end) to the encoder and writes what it gives.
    bool encodeVideo(const AVFrame* frame)
    {
        // An encoder rejects a second end signal as an error, so a repeated flush succeeds here
        // without doing anything.
        if (!frame && m_videoFlushed)
            return true;
        m_videoFlushed = !frame;
        if (avcodec_send_frame(m_videoEncoder.get(), frame) < 0)
            return false;
        return writeEncoded(m_videoEncoder.get(), m_videoOut);
    }

    // The sound counterpart of decodeVideo: each decoded frame is resampled into the queue, and
    // full encoder frames are taken out at once, which keeps the queue short.
    bool decodeAudio(const AVPacket* packet)
    {
        if (avcodec_send_packet(m_audioDecoder.get(), packet) == AVERROR(ENOMEM))
            return false;
        av::Frame frame(av_frame_alloc());
        while (frame && avcodec_receive_frame(m_audioDecoder.get(), frame.get()) == 0) {
            // Only the first known timestamp sets the position; after that drainFifo counts
            // samples. Sound starting 4500 ticks of 1/90000 after the file's start is 0.05 seconds
            // late, so at 48,000 Hz it begins at sample 2400. Sound from before the start is
            // placed at 0.
            if (m_audioPts == AV_NOPTS_VALUE && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                const int64_t from = frame->best_effort_timestamp - m_audioStart;
                m_audioPts
                    = std::max<int64_t>(0, av_rescale_q(from, audioStream()->time_base, m_audioEncoder->time_base));
            }
            if (!resample(frame.get()) || !drainFifo(false))
                return false;
            av_frame_unref(frame.get());
        }
        // At the end the resampler may still hold samples from a rate conversion; they go into the
        // queue for flushAll to drain.
        if (!packet && !resample(nullptr))
            return false;
        return bool(frame);
    }

    // Converts decoded samples (null: what the resampler still holds) into the encoder's format
    // and queues them.
    bool resample(const AVFrame* samples)
    {
        AVCodecContext* encoder = m_audioEncoder.get();
        av::Frame converted(av_frame_alloc());
        if (!converted || av_channel_layout_copy(&converted->ch_layout, &encoder->ch_layout) < 0)
            return false;
        // Layout, format and rate must be set before the conversion, which allocates the sample
        // buffers to match them.
        converted->format = encoder->sample_fmt;
        converted->sample_rate = encoder->sample_rate;
        // Samples in an unexpected layout are dropped rather than failing the whole video.
        if (swr_convert_frame(m_resampler.get(), converted.get(), samples) < 0)
            return true;
        // No output is normal, since the resampler may hold samples back until it has enough.
        // Otherwise anything short of a full write to the queue is a failure.
        return converted->nb_samples == 0
            || av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(converted->data), converted->nb_samples)
            >= converted->nb_samples;
    }

    // Encodes queued samples in the encoder's frame size; at the end the rest is padded with
    // silence.
    bool drainFifo(bool atEnd)
    {
        AVCodecContext* encoder = m_audioEncoder.get();
        const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : av_audio_fifo_size(m_fifo.get());
        // With a frame size of 1024 and 2500 samples queued, two frames are encoded and 452
        // samples wait for more. With atEnd set, those 452 go out as a last frame filled up with
        // 572 samples of silence.
        while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (atEnd && av_audio_fifo_size(m_fifo.get()) > 0)) {
            av::Frame frame(av_frame_alloc());
            if (!frame || av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0)
                return false;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            frame->nb_samples = frameSize;
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                return false;
            const int got = av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), frameSize);
            if (got < 0)
                return false;
            if (got < frameSize)
                av_samples_set_silence(
                    frame->data, got, frameSize - got, encoder->ch_layout.nb_channels, AVSampleFormat(frame->format));
            // Starts at 0 if no decoded frame had a timestamp, then advances by one frame length
            // each time: 0, 1024, 2048.
            frame->pts = m_audioPts == AV_NOPTS_VALUE ? 0 : m_audioPts;
            m_audioPts = frame->pts + frameSize;
            if (!encodeAudio(frame.get()))
                return false;
        }
        return true;
    }

    // Unlike encodeVideo this has no guard against a second end signal, so null may be passed only
    // once, as flushAll does.
    bool encodeAudio(const AVFrame* frame)
    {
        if (avcodec_send_frame(m_audioEncoder.get(), frame) < 0)
            return false;
        return writeEncoded(m_audioEncoder.get(), m_audioOut);
    }

    // Shared by both encoders: writes every packet that is ready. One input frame may give none,
    // because encoders hold frames back, or several during the flush.
    bool writeEncoded(AVCodecContext* encoder, AVStream* stream)
    {
        av::Packet packet(av_packet_alloc());
        if (!packet)
            return false;
        while (true) {
            const int received = avcodec_receive_packet(encoder, packet.get());
            // Both are normal ends: the encoder wants more input, or it has been flushed
            // completely.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            packet->stream_index = stream->index;
            // The muxer may have chosen another unit when it wrote the header: a timestamp of 3 at
            // 1/30 becomes 1536 at 1/15360.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            if (stream == m_videoOut)
                ++m_framesWritten;
            // The call takes over the packet's data and leaves the packet blank, so it can be
            // filled again without a release. It may also hold packets back to put picture and
            // sound in time order.
            if (av_interleaved_write_frame(m_output.get(), packet.get()) < 0)
                return false;
        }
    }

    // A file cut short still demuxes; its pictures then end well before its declared length.
    bool isTruncated() const
    {
        // Uses the video stream's own length rather than the container's, which may be longer
        // because of the sound. An unknown length cannot be judged and passes.
        const AVStream* stream = videoStream();
        if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            return false;
        const double declared = double(stream->duration) * av_q2d(stream->time_base);
        // For a declared 60 seconds, pictures ending at 59.6 pass (60.1 is not below 60), while
        // pictures ending at 40 count as truncated.
        return m_videoEnd + kTruncatedSlackSeconds < declared;
    }

    // Passes on only rising values, so the callback gets each percentage at most once even though
    // this runs for every picture.
    void report(int percent)
    {
        if (percent <= m_reported)
            return;
        m_reported = percent;
        if (m_progress)
            m_progress(percent);
    }

    const QString m_source;
    const QString m_target;
    // May be empty; report() checks before calling it.
    const VideoCompressor::Progress m_progress;
    const std::stop_token m_stop;

    av::Input m_input;
    av::Output m_output;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    double m_duration = 0;

    av::Codec m_videoDecoder;
    av::Codec m_videoEncoder;
    av::Scaler m_scaler;
    // Owned by m_output, so it must not be used after the output is reset.
    AVStream* m_videoOut = nullptr;
    int64_t m_videoStart = 0;
    // Starts at -1 so that the first picture can have timestamp 0.
    int64_t m_lastVideoPts = -1;
    double m_videoEnd = 0;
    int64_t m_framesWritten = 0;
    bool m_videoFlushed = false;

    av::Codec m_audioDecoder;
    av::Codec m_audioEncoder;
    av::Resampler m_resampler;
    av::Fifo m_fifo;
    AVStream* m_audioOut = nullptr;
    int64_t m_audioStart = 0;
    // Position of the next audio frame in samples, unset until a decoded frame brings a timestamp.
    int64_t m_audioPts = AV_NOPTS_VALUE;

    // Starts at -1 so that 0 percent is reported too.
    int m_reported = -1;
};

} // namespace

// Runs the whole job on the calling thread and returns when it is finished, cancelled or failed;
// progress is reported from that same thread.
VideoCompressor::Outcome video_codec::compress(
    const QString& source, const QString& target, const VideoCompressor::Progress& progress, std::stop_token stop)
{
    return VideoTranscodeJob(source, target, progress, std::move(stop)).run();
}

} // namespace velmora_common
