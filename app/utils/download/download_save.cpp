/*
 * Provides the steps of a save as separate functions: fetch into a temporary file, ask for a path,
 * copy the bytes over. The caller chains them and must keep the shared pointer from the download
 * until the copy is done, because the temporary file is deleted with it. Errors of the file
 * system, the network and the server all leave as DownloadSaveError.
 */
#include "utils/download/download_save.h"

#include "http/http_util.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/private_files.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryFile>

namespace download_save {

namespace {

QString downloadFolder()
{
    using velmora_common::PrivateFiles;
    try {
        const QString folder = PrivateFiles::appDataDir() + QStringLiteral("/downloads");
        PrivateFiles::ensureDir(folder);
        return folder;
    } catch (const std::exception& error) {
        // Rethrown as this module's own type, so callers see one kind of failure.
        throw DownloadSaveError(std::string("无法创建下载目录：") + error.what());
    }
}

} // namespace

QString proposedFileName(const QString& name)
{
    QString safe = name;
    // Replaced one for one before the general cleaning, so "a?b" becomes "a_b".
    for (QChar& c : safe)
        if (QStringView(u"<>\"|?*").contains(c))
            c = QLatin1Char('_');
    return velmora_common::PrivateFiles::sanitiseFileName(safe);
}

QString withExtension(const QString& path, const QString& extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    // "report" gives "report.docx" and "report.DOCX" stays, but "report.doc" gives
    // "report.doc.docx".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QCoro::Task<std::shared_ptr<QTemporaryFile>> downloadToTemporary(QString url, Progress progress)
{
    auto file = std::make_shared<QTemporaryFile>(downloadFolder() + QStringLiteral("/download-XXXXXX.part"));
    // Opening creates the file and settles its name, with the X characters replaced by a unique
    // part.
    if (!file->open())
        throw DownloadSaveError("无法创建临时文件：" + file->errorString().toStdString());
    // Closed so that the download can write to it by name; closing does not remove it.
    file->close();
    auto downloading = velmora_common::HttpUtil::download(url, file->fileName(), std::move(progress));
    const velmora_common::HttpUtil::DownloadResult result = co_await downloading;
    if (!result.ok)
        throw DownloadSaveError(result.error.toStdString());
    // A completed request can still carry an error page, which must not be saved as the file.
    if (result.statusCode < 200 || result.statusCode >= 300)
        throw DownloadSaveError("服务器返回 " + std::to_string(result.statusCode));
    co_return file;
}

std::optional<QString> askSavePath(const SaveRequest& request)
{
    // For "docx" this reads "DOCX 文件 (*.docx)".
    const QString filter
        = request.extension.toUpper() + QStringLiteral(" 文件 (*.") + request.extension + QLatin1Char(')');
    const QString chosen
        = FileDialogs::current().saveFile(request.title, proposedFileName(request.proposedName), filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return withExtension(chosen, request.extension);
}

void writeReplacing(const QString& path, QIODevice& source)
{
    // Writes go to a temporary file beside the target; a throw before commit() discards it and
    // leaves the old file untouched.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        throw DownloadSaveError(target.errorString().toStdString());
    if (!source.isOpen() && !source.open(QIODevice::ReadOnly))
        throw DownloadSaveError(source.errorString().toStdString());
    // A source that was already open may stand past its start.
    source.seek(0);
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        // An empty block before the end means a read error; without this check the loop would not
        // finish.
        if (block.isEmpty() && !source.atEnd())
            throw DownloadSaveError(source.errorString().toStdString());
        if (target.write(block) != block.size())
            throw DownloadSaveError(target.errorString().toStdString());
    }
    // Only now does the new content take the target's place.
    if (!target.commit())
        throw DownloadSaveError(target.errorString().toStdString());
}

void writeReplacing(const QString& path, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The buffer is still closed here; the other overload opens it for reading.
    writeReplacing(path, buffer);
}

} // namespace download_save
