// The outcome of one upload: the stored object's address and key on success, the reason on
// failure. Returned by MinioUploadService and UploadAPI.
#pragma once

#include <QString>
#include <optional>

struct UploadResult {
    bool success = false; // the storage accepted the file
    std::optional<QString> url; // the stored object's address
    std::optional<QString> fileName; // the key's last part after "/"
    std::optional<QString> filePath; // the key, unchanged
    std::optional<QString> error; // why the upload failed

    static UploadResult failure(const QString& error) { return {false, {}, {}, {}, error}; }

    // "UploadResult{success: …, url: …, fileName: …, filePath: …, error: …}", absent values as null.
    QString toString() const;

    bool operator==(const UploadResult&) const = default;
};
