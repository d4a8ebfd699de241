// IMUtils: media types, file icons, sizes, scratch files and the preparation of pictures and
// videos before they are sent.
#include "utils/im_utils.h"

#include "utils/media_backend.h"
#include "utils/private_files.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QPromise>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent>
#include <stdexcept>

namespace velmora_common {

namespace {

// Pictures are sent with their longer side at most this long.
constexpr int kMaxSentSide = 1920;
constexpr int kJpegQuality = 85;
// Pictures larger than this are not decoded (they are sent as they are).
constexpr int kMaxDecodeSide = 10000;
constexpr int kThumbnailTimeoutMs = 5000;

QString afterLastSlash(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Writes a smaller copy of `source` into `target`; false when it cannot be read or written.
bool compressInto(const QString& source, const QString& target)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxDecodeSide || size.height() > kMaxDecodeSide)
        return false;
    if (qMax(size.width(), size.height()) > kMaxSentSide)
        reader.setScaledSize(size.scaled(kMaxSentSide, kMaxSentSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const QString lower = target.toLower();
    QByteArray format = "jpeg";
    if (lower.endsWith(QLatin1String(".png")))
        format = "png";
    else if (lower.endsWith(QLatin1String(".webp")))
        format = "webp";
    QImageWriter writer(target, format);
    if (format != "png")
        writer.setQuality(kJpegQuality);
    return writer.write(format == "jpeg" ? image.convertToFormat(QImage::Format_RGB32) : image);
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
    const QString path = createTempDir(dir) + QLatin1Char('/') + PrivateFiles::sanitiseFileName(name);
    PrivateFiles::createEmpty(path);
    return path;
}

QCoro::Task<QString> IMUtils::compressImageAndGetFile(const QString& file)
{
    const QString name = afterLastSlash(file);
    if (name.endsWith(QLatin1String(".gif")))
        co_return file;
    const QString target = createTempFile(QStringLiteral("pic"), name);
    // Awaiting a named future: GCC 12 mishandles temporaries inside a co_await expression.
    QFuture<bool> compressed = QtConcurrent::run([file, target] {
        return QFileInfo(file).absoluteFilePath() != QFileInfo(target).absoluteFilePath() && compressInto(file, target);
    });
    const bool done = co_await compressed;
    co_return done ? target : file;
}

QCoro::Task<std::optional<QString>> IMUtils::compressVideoAndGetFile(const QString& file)
{
    co_return QFileInfo::exists(file) ? std::optional(file) : std::nullopt;
}

QCoro::Task<QString> IMUtils::getVideoThumbnail(const QString& file)
{
    ensureMediaBackend();
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    // The first picture, an error or the time-out settles the promise once.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    auto settle = [promise](const QImage& image) {
        if (promise->future().isFinished())
            return;
        promise->addResult(image);
        promise->finish();
    };
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &player, [settle](const QVideoFrame& videoFrame) {
        const QImage image = videoFrame.toImage();
        if (!image.isNull())
            settle(image);
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &player, [settle] { settle({}); });
    QTimer::singleShot(kThumbnailTimeoutMs, &player, [settle] { settle({}); });
    player.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    player.play();
    QFuture<QImage> firstFrame = promise->future();
    const QImage frame = co_await firstFrame;
    player.stop();
    if (frame.isNull())
        throw std::runtime_error("无法读取视频封面：" + file.toStdString());
    const QString target
        = createTempFile(QStringLiteral("pic"), QFileInfo(file).completeBaseName() + QStringLiteral("_thumb.jpg"));
    if (!QImageWriter(target, "jpeg").write(frame.convertToFormat(QImage::Format_RGB32)))
        throw std::runtime_error("无法保存视频封面：" + target.toStdString());
    co_return target;
}

} // namespace velmora_common
