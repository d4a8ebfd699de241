// Uploads to the object storage: the pre-signed form from the application server, and both
// steps for one local file. The multipart POST itself is MinioUploadService's.
#pragma once

#include "model/minio_pre_model.h"
#include "utils/upload/upload_result.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

class UploadAPI {
public:
    // Body "suffix" (the file's extension) and "method" "post"; an empty form (no `url`) after
    // the toast of "msg" when the server refuses.
    static QCoro::Task<MinioPreModel> getMinioPreUrl(nlohmann::ordered_json body);
    // The form for the file's suffix, then the upload with a service of its own. Never throws.
    static QCoro::Task<UploadResult> uploadWithMinIO(QString path);

    // The extension sent for a local file: its name's text after the last "."; empty when the
    // name has none (a dot in a folder name does not count).
    static QString fileSuffix(const QString& path);
};
