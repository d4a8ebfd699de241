/*
 * Renders an upload outcome as one line; the values go into a single arg call, so a "%1" inside
 * one of them is not replaced again.
 */
#include "utils/upload/upload_result.h"

QString UploadResult::toString() const
{
    const auto text = [](const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); };
    return QStringLiteral("UploadResult{success: %1, url: %2, fileName: %3, filePath: %4, error: %5}")
        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), text(url), text(fileName), text(filePath),
            text(error));
}
