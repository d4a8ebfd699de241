// IMUtils: media types, file icons, sizes, scratch files and the preparation of pictures and
// videos before they are sent.
#include "utils/im_utils.h"

#include "utils/im_logger.h"
#include "utils/private_files.h"
#include "utils/video_compressor.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QUuid>
#include <QtConcurrent>
#include <stdexcept>

namespace velmora_common {

namespace {

// Pictures are sent with their longer side at most this long.
constexpr int kMaxSentSide = 1920;
constexpr int kJpegQuality = 85;
// Pictures larger than this are not decoded (they are sent as they are).
constexpr int kMaxDecodeSide = 10000;

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned.
QString afterLastSlash(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Writes a smaller copy of `source` into `target`; false when it cannot be read or written.
bool compressInto(const QString& source, const QString& target)
{
    QImageReader reader(source);
    // Applies the orientation stored in the picture, so that the pixels of the copy are already
    // upright.
    reader.setAutoTransform(true);
    // The size is asked for before any pixels are decoded, so an oversized picture is turned away
    // without the memory its decoding would take. A picture whose size the reader cannot tell is
    // refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide)
        return false;
    // Scales down only, keeping the proportions: 4000 x 3000 becomes 1920 x 1440, while 800 x 600
    // stays as it is. The box is square, so a picture that is turned by 90 degrees afterwards
    // still fits.
    if (qMax(size.width(), size.height()) > kMaxSentSide)
        reader.setScaledSize(size.scaled(kMaxSentSide, kMaxSentSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const QString lower = target.toLower();
    // The format follows the ending of the target in either case of letters; endings other than
    // the two below get JPEG.
    QByteArray format = "jpeg";
    if (lower.endsWith(QLatin1String(".png")))
        format = "png";
    else if (lower.endsWith(QLatin1String(".webp")))
        format = "webp";
    QImageWriter writer(target, format);
    // PNG is lossless, and there Qt reads the quality as a compression level, so it is left at its
    // default.
    if (format != "png")
        writer.setQuality(kJpegQuality);
    // JPEG has no alpha channel, so the picture is first brought into an opaque format.
    return writer.write(format == "jpeg" ? image.convertToFormat(QImage::Format_RGB32) : image);
}

// A new owner-only file with a generated name in the "video" scratch folder.
QString newScratchFile(const QString& suffix)
{
    // The random id keeps scratch files of parallel jobs apart.
    const QString path = IMUtils::createTempDir(QStringLiteral("video")) + QLatin1Char('/')
        + QUuid::createUuid().toString(QUuid::Id128) + suffix;
    PrivateFiles::createEmpty(path);
    return path;
}

} // namespace

std::optional<QString> IMUtils::getMediaType(const QString& name)
{
    static const QHash<QString, QString> types{
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".jpe", "image/jpeg"},
        {".png", "image/png"},
        {".bmp", "image/bmp"},
        {".gif", "image/gif"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".svgz", "image/svg+xml"},
        {".mp3", "audio/mpeg"},
        {".mp4", "video/mp4"},
        {".mov", "video/mov"},
        {".htm", "text/html"},
        {".html", "text/html"},
        {".css", "text/css"},
        {".csv", "text/csv"},
        {".txt", "text/plain"},
        {".text", "text/plain"},
        {".conf", "text/plain"},
        {".def", "text/plain"},
        {".log", "text/plain"},
        {".in", "text/plain"},
    };
    // The folders are cut off first so that a dot in a folder name is not taken for an extension:
    // "a.b/readme" gives nothing. Only the last dot counts, so "x.tar.gz" is looked up as ".gz",
    // which the table lacks.
    const QString file = afterLastSlash(name);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const auto found = types.constFind(file.mid(dot).toLower());
    if (found == types.constEnd())
        return std::nullopt;
    return *found;
}

QString IMUtils::fileIcon(const QString& name)
{
    // Matching by extension looks at the name alone, so the file need not exist. An unknown
    // extension yields Qt's default type, which is turned into an empty name and falls through to
    // the unknown icon.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QString type = mime.isDefault() ? QString() : mime.name();
    if (type == QLatin1String("application/pdf"))
        return QStringLiteral("assets/images/ic_file_pdf.webp");
    if (type == QLatin1String("application/msword")
        || type == QLatin1String("application/vnd.openxmlformats-officedocument.wordprocessingml.document"))
        return QStringLiteral("assets/images/ic_file_word.webp");
    if (type == QLatin1String("application/vnd.ms-excel")
        || type == QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"))
        return QStringLiteral("assets/images/ic_file_excel.webp");
    if (type == QLatin1String("application/vnd.ms-powerpoint"))
        return QStringLiteral("assets/images/ic_file_ppt.webp");
    if (type == QLatin1String("application/zip") || type == QLatin1String("application/x-rar-compressed"))
        return QStringLiteral("assets/images/ic_file_zip.webp");
    return QStringLiteral("assets/images/ic_file_unknown.webp");
}

QString IMUtils::formatBytes(qint64 bytes)
{
    if (bytes >= 1073741824)
        return QString::asprintf("%.1f GB", double(bytes) / 1073741824);
    if (bytes >= 1048576) {
        const double m = double(bytes) / 1048576;
        return QString::asprintf(m > 100 ? "%.0f MB" : "%.1f MB", m);
    }
    if (bytes > 1024) {
        const double k = double(bytes) / 1024;
        return QString::asprintf(k > 100 ? "%.0f KB" : "%.1f KB", k);
    }
    return QString::asprintf("%lld B", static_cast<long long>(bytes));
}

QString IMUtils::createTempDir(const QString& dir)
{
    const QString path = PrivateFiles::appDataDir() + QLatin1Char('/') + PrivateFiles::sanitiseFileName(dir);
    PrivateFiles::ensureDir(path);
    return path;
}

QString IMUtils::createTempFile(const QString& dir, const QString& name)
{
    // The path depends on nothing but the two names, so asking again with the same ones leads to
    // the same file.
    const QString path = createTempDir(dir) + QLatin1Char('/') + PrivateFiles::sanitiseFileName(name);
    PrivateFiles::createEmpty(path);
    return path;
}

QCoro::Task<QString> IMUtils::compressImageAndGetFile(const QString& file)
{
    const QString name = afterLastSlash(file);
    // A GIF is passed through because the compression reads a single picture and would lose the
    // animation.
    if (name.endsWith(QLatin1String(".gif")))
        co_return file;
    const QString target = createTempFile(QStringLiteral("pic"), name);
    // Awaiting a named future: GCC 12 mishandles temporaries inside a co_await expression.
    QFuture<bool> compressed = QtConcurrent::run([file, target] {
        // The worker has its own copies of both paths. A picture that already lies at the target
        // path is not compressed, because writing the copy would replace the source; the caller
        // then gets the original back.
        return QFileInfo(file).absoluteFilePath() != QFileInfo(target).absoluteFilePath() && compressInto(file, target);
    });
    const bool done = co_await compressed;
    co_return done ? target : file;
}

QCoro::Task<std::optional<QString>> IMUtils::compressVideoAndGetFile(
    const QString& file, std::function<void(int percent)> onProgress, std::stop_token stop)
{
    const QString target = newScratchFile(QStringLiteral(".mp4"));
    // Progress crosses to the UI thread through this object: what is still queued when the
    // compression ends is delivered before the result, and nothing after.
    QObject progressReceiver;
    VideoCompressor::Progress progress;
    if (onProgress) {
        // Runs on the worker thread, so it only queues the call; the callback itself runs on the
        // thread where the receiver was made. Each queued call holds its own copy of the callback.
        progress = [receiver = &progressReceiver, onProgress](int percent) {
            QMetaObject::invokeMethod(
                receiver, [onProgress, percent] { onProgress(percent); }, Qt::QueuedConnection);
        };
    }
    // The copied stop token shares its state with the caller's stop source, so a request made
    // while this task waits still reaches the compressor.
    QFuture<VideoCompressor::Outcome> running = QtConcurrent::run(
        [file, target, progress, stop] { return VideoCompressor::compress(file, target, progress, stop); });
    const VideoCompressor::Outcome outcome = co_await running;
    switch (outcome) {
    case VideoCompressor::Outcome::Compressed:
        co_return target;
    case VideoCompressor::Outcome::AlreadySmall:
        // The parameter is a reference that is read after the wait, so the caller's string must
        // live until the task ends.
        co_return file;
    case VideoCompressor::Outcome::Cancelled:
        Logger::print(QStringLiteral("视频压缩已取消：%1").arg(file));
        co_return std::nullopt;
    case VideoCompressor::Outcome::Failed:
        // A failure joins the cancelled case in giving nothing; the caller cannot tell the two
        // apart from the result.
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<QString> IMUtils::getVideoThumbnail(const QString& file)
{
    const QString target = newScratchFile(QStringLiteral(".jpg"));
    QFuture<bool> saving = QtConcurrent::run([file, target] {
        const QImage picture = VideoCompressor::thumbnail(file);
        // The temporary writer is gone once this condition has been evaluated, so the file is
        // closed before the removal below.
        if (!picture.isNull() && QImageWriter(target, "jpeg").write(picture))
            return true;
        // The scratch file was created before the picture was read, so a failure has to take it
        // away again.
        QFile::remove(target);
        return false;
    });
    // Thrown here and not in the worker, so the error reaches whoever awaits this task.
    if (!co_await saving)
        throw std::runtime_error("无法读取视频封面：" + file.toStdString());
    co_return target;
}

} // namespace velmora_common
