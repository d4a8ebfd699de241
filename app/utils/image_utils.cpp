/*
 * Checks pictures by content and size, or by file name alone. checkImageDimensions opens the file
 * and reports each refusal in the debug log, with a dialog only for excess size; isImageFile never
 * touches the disk.
 */
#include "utils/image_utils.h"

#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The dialog's result is not awaited; its one button closes it through the router.
void showTooLarge()
{
    auto dialog = Router::instance().dialog([] {
        return showConfirm({.content = QStringLiteral("⚠️ 图片尺寸不能超过 10000 像素！"),
            .confirm = QStringLiteral("知道了"),
            .noCancel = true,
            .onConfirm = [] { Router::instance().back(); }});
    });
}

} // namespace

bool ImageUtils::checkImageDimensions(const QString& rawPath)
{
    QString path = rawPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFileInfo(path).isFile()) {
        qDebug().noquote() << QStringLiteral("文件不存在: ") + path;
        return false;
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    // A format that cannot tell its size without decoding gives an invalid size and is refused
    // like an unreadable file.
    if (!reader.canRead() || !size.isValid()) {
        qDebug().noquote() << QStringLiteral("无法解码图片，可能不是支持的格式");
        return false;
    }
    qDebug().noquote() << QStringLiteral("图片尺寸: %1x%2").arg(size.width()).arg(size.height());
    // Each side is tested alone: 10000 x 10000 passes, 10001 x 1 does not.
    if (size.width() <= kMaxSide && size.height() <= kMaxSide)
        return true;
    qDebug().noquote() << QStringLiteral("⚠️ 尺寸超过 10000 像素！");
    showTooLarge();
    return false;
}

bool ImageUtils::isImageFile(const QString& path)
{
    static const char* const endings[]
        = {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp", ".tiff", ".svg", ".heic", ".heif"};
    const QString lower = path.toLower();
    return std::any_of(std::begin(endings), std::end(endings),
        [&lower](const char* ending) { return lower.endsWith(QLatin1String(ending)); });
}
