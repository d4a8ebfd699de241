// An S3-compatible object storage on DevServer's port: takes pre-signed multipart form POSTs at
// /tavrix/, records each upload's parts in order, keeps accepted objects for GET and answers 204
// or the status a test chooses. Also answers the application server's pre-signed form request
// (POST /app/base/minioPre) with a form that points at itself. Owned by DevServer.
#pragma once

#include "devserver/multipart_form.h"

#include "utils/json.h"
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace devserver {

class DevServer;
struct RecordedRequest;
struct Reply;

class ObjectStorage final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kBucketPath = "/tavrix/";
    static constexpr auto kFormPath = "/app/base/minioPre";

    struct Upload {
        QList<FormPart> parts; // every part as sent, in order
        // The plain fields (name, value) in order.
        QList<QPair<QString, QString>> fields() const;
        // The first file part, when there is one.
        std::optional<FormPart> file() const;
    };

    explicit ObjectStorage(DevServer& server);

    // The pre-signed form for a new object with that file extension: {"url", "form_data"}.
    Json presignedForm(const QString& suffix) const;
    // Where the stored object of that key is served.
    QString objectUrl(const QString& key) const;

    // The uploads received (accepted or refused), in order.
    const QList<Upload>& uploads() const { return uploads_; }
    // The status the storage answers to the next uploads: 204 (default), 302, 403...
    void setAnswerStatus(int status) { answerStatus_ = status; }

signals:
    // An upload was recorded; `count` is uploads().size().
    void uploaded(int count);

private:
    Reply answerForm(const RecordedRequest& request) const;
    Reply answerUpload(const RecordedRequest& request);

    DevServer& server_;
    QList<Upload> uploads_;
    int answerStatus_ = 204;
};

} // namespace devserver
