/*
 * Uploads a local file in two steps: the application server issues a form for the file's suffix,
 * then the storage service posts the file to that form's address. A bad suffix, a missing address
 * or an ErrorEntity ends as a failure result with a text for the user.
 */
#include "services/upload_api.h"

#include "services/api.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/upload/minio_upload_service.h"

#include <QRegularExpression>

namespace {

void logProgress(qint64 sent, qint64 total)
{
    // Guards the division when the total is unknown or zero; 512 of 2048 bytes logs 25.00%.
    if (total > 0)
        logger::debug(QStringLiteral("Upload progress: %1%").arg(100.0 * double(sent) / double(total), 0, 'f', 2));
}

} // namespace

QCoro::Task<MinioPreModel> UploadAPI::getMinioPreUrl(Json body)
{
    return api::record<MinioPreModel>(api::post("/app/base/minioPre", std::move(body)));
}

QString UploadAPI::fileSuffix(const QString& path)
{
    // With no separator both searches give -1, and adding 1 keeps the whole path as the name.
    // "a.b/readme" becomes "readme", which has no dot and so no suffix; "x\photo.JPG" gives "JPG".
    const QString name
        = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    static const QRegularExpression acceptedSuffix(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString suffix = name.mid(dot + 1);
    return acceptedSuffix.match(suffix).hasMatch() ? suffix : QString();
}

QCoro::Task<UploadResult> UploadAPI::uploadWithMinIO(QString path)
{
    try {
        const QString suffix = fileSuffix(path);
        if (suffix.isEmpty())
            co_return UploadResult::failure(QStringLiteral("文件扩展名无效"));
        Json body{{"suffix", suffix}, {"method", "post"}};
        const MinioPreModel form = co_await getMinioPreUrl(std::move(body));
        // An empty address is how a refused form request shows up here, since it does not throw.
        if (form.url.isEmpty())
            co_return UploadResult::failure(QStringLiteral("获取上传地址失败"));
        MinioUploadService service;
        UploadResult result = co_await service.uploadFile(path, form.form_data, logProgress, form.url);
        logger::debug(QStringLiteral("result: ") + log_mask::text(result.toString().toUtf8()));
        co_return result;
    } catch (const ErrorEntity& error) {
        logger::error(QStringLiteral("Upload error: ") + log_mask::text(error.toString().toUtf8()));
        co_return UploadResult::failure(error.message().value_or(error.toString()));
    }
}
