// Saving a file from the server where the user chooses. A download lands first in a private
// temporary file (removed when its owner goes); the save dialog proposes a sanitised name; the
// chosen file is replaced whole (QSaveFile), so a cancelled or failed save leaves nothing behind.
// Free functions on the UI thread; failures throw DownloadSaveError with a Chinese text.
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;
class QTemporaryFile;

class DownloadSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SaveRequest {
    QString title; // the save dialog's title
    QString proposedName; // any text: made a safe file name before the dialog shows it
    QString extension; // without the dot ("docx"): the dialog's filter, appended when missing
};

namespace download_save {

// Bytes received so far and the total (-1 when the server announces none).
using Progress = std::function<void(qint64 received, qint64 total)>;

// `name` as a file name: separators, "..", control and reserved characters replaced.
QString proposedFileName(const QString& name);
// `path` with "." + `extension` appended unless it already ends so in any letter case.
QString withExtension(const QString& path, const QString& extension);

// Downloads `url` (an http(s) address of the server) into a new private temporary file.
QCoro::Task<std::shared_ptr<QTemporaryFile>> downloadToTemporary(QString url, Progress progress = {});

// Asks where to save (FileDialogs); the chosen path with the extension rule applied, nothing when
// cancelled.
std::optional<QString> askSavePath(const SaveRequest& request);
// Replaces the file at `path` with everything `source` holds.
void writeReplacing(const QString& path, QIODevice& source);
void writeReplacing(const QString& path, const QByteArray& bytes);

} // namespace download_save
