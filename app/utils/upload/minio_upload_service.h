// Posts one local file with a pre-signed form straight to the object storage (or, with the same
// form shape, to the knowledge-job upload endpoint) on a plain HTTP client of its own: no
// authorization, logging or error notices of Request. Each page that uploads owns one service;
// destroying it aborts its uploads in flight, which then end as failures.
#pragma once

#include "utils/http/request_options.h"
#include "utils/upload/upload_result.h"

#include "utils/http/bounded_network_manager.h"
#include "utils/json.h"
#include <QCoroTask>
#include <QObject>
#include <functional>

class MinioUploadService : public QObject {
    Q_OBJECT
public:
    // Bytes of the request body sent so far, and its total size.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // The target path of the knowledge-job upload, whose answer is the server's envelope.
    static constexpr auto kKagUploadPath = "/im-p/api/v1/kag/upload";

    explicit MinioUploadService(QObject* parent = nullptr);
    ~MinioUploadService() override;

    // Posts the form: every field of `fields` in order, then the file as the part "file". The
    // stored object's address is `target` followed by the form's "key". Never throws: every
    // failure comes back with `success` false and `error` set.
    QCoro::Task<UploadResult> uploadFile(
        QString path, Json fields, Progress progress, QString target, HeaderList headers = {});

private:
    BoundedNetworkManager m_network; // a child: its uploads in flight are among the service's children
};
