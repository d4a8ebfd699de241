// Uploads to the object storage: the pre-signed form from the application server, and both
// steps for one local file. The multipart POST itself is MinioUploadService's.
#pragma once

#include "model/minio_pre_model.h"
#include "utils/upload/upload_result.h"

#include "utils/json.h"
#include <QCoroTask>

class UploadAPI {
public:
    // Body "suffix" (the file's extension) and "method" "post"; an empty form (no `url`) after
    // the toast of "msg" when the server refuses.
    static QCoro::Task<MinioPreModel> getMinioPreUrl(Json body);
    // The form for the file's suffix, then the upload with a service of its own. Never throws.
    static QCoro::Task<UploadResult> uploadWithMinIO(QString path);

    // The one suffix rule of every upload: the file name's text after its last "." (a dot in a
    // folder name does not count), case kept, when it is 1 to 16 ASCII letters or digits; empty
    // otherwise, and an upload with an empty suffix is refused before any request.
    static QString fileSuffix(const QString& path);
};
