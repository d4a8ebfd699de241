// Feeds arbitrary bytes, written to a file, to the video reader as a received video is read:
// probe, then thumbnail. Neither crashes, leaks or hangs; probing is repeatable; what a probe
// reports is sane (rotation a quarter turn, no negative sizes, duration or bit rate), the size a
// sent video would get fits and is even, and a thumbnail fits its long side. The demuxer chosen is
// never a playlist's or a concat list's (which would make FFmpeg read other files).
#include "video_operations.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The reader's log lines and FFmpeg's complaints about broken files are dropped while fuzzing.
void dropVideoLog(void*, int, const char*, va_list)
{
}

[[noreturn]] void failVideo(const char* problem)
{
    std::fprintf(stderr, "%s\n", problem);
    std::abort();
}

bool sameInfo(const velmora_common::VideoInfo& a, const velmora_common::VideoInfo& b)
{
    return a.size == b.size && a.rotation == b.rotation
        && (a.durationSeconds == b.durationSeconds || (std::isnan(a.durationSeconds) && std::isnan(b.durationSeconds)))
        && a.bitRate == b.bitRate && a.hasAudio == b.hasAudio && a.container == b.container
        && a.videoCodec == b.videoCodec && a.audioCodec == b.audioCodec;
}

// The demuxers that open files named inside the input. The file's head tells nothing: a valid
// MPEG-TS file may begin with playlist text.
bool readsOtherFiles(const QString& container)
{
    const QStringList names = container.split(QLatin1Char(','));
    return names.contains(QLatin1String("hls")) || names.contains(QLatin1String("concat"));
}

void checkInfo(const velmora_common::VideoInfo& info)
{
    using velmora_common::VideoCompressor;
    if (info.rotation != 0 && info.rotation != 90 && info.rotation != 180 && info.rotation != 270)
        failVideo("rotation is not a quarter turn");
    if (info.size.width() < 0 || info.size.height() < 0)
        failVideo("negative picture size");
    if (!(info.durationSeconds >= 0) || !std::isfinite(info.durationSeconds))
        failVideo("duration negative or not finite");
    if (info.bitRate < 0)
        failVideo("negative bit rate");
    const QSize fitted = VideoCompressor::fittedSize(info.size, VideoCompressor::kMaxLongSide);
    if (std::max(fitted.width(), fitted.height()) > VideoCompressor::kMaxLongSide)
        failVideo("a sent size does not fit");
    if (fitted.width() % 2 || fitted.height() % 2 || fitted.width() < 2 || fitted.height() < 2)
        failVideo("a sent size is odd or empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "video_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("Velmora-App.debug=false"));
        av_log_set_callback(&dropVideoLog);
        return true;
    }();
    (void)quiet;
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("received.video"));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failVideo("cannot write the input file");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    using velmora_common::VideoCompressor;
    namespace codec = velmora_common::video_codec;
    const auto first = codec::probe(path);
    const auto second = codec::probe(path);
    if (first.has_value() != second.has_value() || (first && !sameInfo(*first, *second)))
        failVideo("probing the same file twice gave different answers");
    if (first)
        checkInfo(*first);
    if (first && readsOtherFiles(first->container))
        failVideo("a playlist was read as a video");

    const QImage thumbnail = codec::thumbnail(path, VideoCompressor::kThumbnailLongSide);
    if (!thumbnail.isNull() && std::max(thumbnail.width(), thumbnail.height()) > VideoCompressor::kThumbnailLongSide)
        failVideo("a thumbnail is larger than its long side");
    return 0;
}
