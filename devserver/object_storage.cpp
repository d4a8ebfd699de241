/*
 * Plays both sides of a pre-signed upload: one route hands out a form with a fresh key, the other
 * takes the multipart POST that carries it. An accepted upload becomes a GET route on the
 * DevServer, so stored objects live in the server's route table and not in this class. Kept here
 * are the uploads that parsed as a form, refused ones included, and the status that decides how
 * the next ones are answered.
 */
#include "devserver/object_storage.h"

#include "devserver/dev_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace devserver {

QList<QPair<QString, QString>> ObjectStorage::Upload::fields() const
{
    QList<QPair<QString, QString>> fields;
    for (const auto& part : parts)
        if (!part.isFile)
            fields.append({part.name, QString::fromUtf8(part.content)});
    return fields;
}

std::optional<FormPart> ObjectStorage::Upload::file() const
{
    for (const auto& part : parts)
        if (part.isFile)
            return part;
    return std::nullopt;
}

ObjectStorage::ObjectStorage(DevServer& server)
    : server_(server)
{
    // The handlers capture `this`, so this object has to live as long as the server can call its
    // routes.
    server.route("POST", kFormPath, [this](const RecordedRequest& request) { return answerForm(request); });
    server.route("POST", kBucketPath, [this](const RecordedRequest& request) { return answerUpload(request); });
}

Json ObjectStorage::presignedForm(const QString& suffix) const
{
    // A single timestamp feeds the key, expiration, credential and date, so they agree even when
    // the call runs across midnight.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString key = QStringLiteral("uploads/%1/%2.%3")
                            .arg(now.toString(QStringLiteral("yyyyMMdd")),
                                QUuid::createUuid().toString(QUuid::WithoutBraces), suffix);
    // The policy expires 600 seconds, or ten minutes, after `now`. The nested braces make
    // "conditions" an array of two one-key objects, and the dumped JSON is sent as Base64.
    const QByteArray policy
        = QByteArray::fromStdString(Json{{"expiration", now.addSecs(600).toString(Qt::ISODate).toStdString()},
                                        {"conditions", {{{"bucket", "tavrix"}}, {{"key", key.toStdString()}}}}}
                                        .dump())
              .toBase64();
    const auto text = [](const QByteArray& bytes) { return bytes.toStdString(); };
    // An empty key makes the URL that of the bucket itself, where the POST route listens. In the
    // date formats the text in single quotes is literal. The signature is the hex SHA-256 of the
    // Base64 policy text, 64 characters long.
    return {{"url", objectUrl(QString()).toStdString()},
        {"form_data",
            {{"bucket", "tavrix"}, {"key", key.toStdString()}, {"policy", text(policy)},
                {"x-amz-algorithm", "AWS4-HMAC-SHA256"},
                {"x-amz-credential", now.toString("'devserver/'yyyyMMdd'/us-east-1/s3/aws4_request'").toStdString()},
                {"x-amz-date", now.toString("yyyyMMdd'T'HHmmss'Z'").toStdString()},
                {"x-amz-signature", text(QCryptographicHash::hash(policy, QCryptographicHash::Sha256).toHex())}}}};
}

QString ObjectStorage::objectUrl(const QString& key) const
{
    return server_.baseUrl().toString() + QLatin1String(kBucketPath) + key;
}

Reply ObjectStorage::answerForm(const RecordedRequest& request) const
{
    // With exceptions off, malformed JSON yields a discarded value that is not an object. The
    // suffix then stays empty, and the pattern below refuses it because it wants at least one
    // character: "png" passes, ".png" does not.
    const auto body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    const std::string suffix = body.is_object() && body.contains("suffix") && body["suffix"].is_string()
        ? body["suffix"].get<std::string>()
        : std::string();
    // The suffix ends up in the object's key: letters and digits only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString extension = QString::fromStdString(suffix);
    if (!plain.match(extension).hasMatch())
        return Reply::failure(1, "不支持的文件类型");
    return Reply::envelope(presignedForm(extension));
}

Reply ObjectStorage::answerUpload(const RecordedRequest& request)
{
    const auto parts = parseMultipartForm(request.header("content-type"), request.body);
    if (!parts)
        return Reply::status(400, "not a multipart form");
    // The upload is recorded and announced before its fields are checked, so a test also sees
    // those answered with 400, 302 or 403. A body that is no form at all has already returned and
    // is not counted.
    uploads_.append({*parts});
    const Upload& upload = uploads_.back();
    emit uploaded(int(uploads_.size()));

    QString key;
    // When the form repeats the key field, the last one wins.
    for (const auto& [name, value] : upload.fields())
        if (name == QLatin1String("key"))
            key = value;
    const auto file = upload.file();
    if (key.isEmpty() || !file)
        return Reply::status(400, "the form needs a key field and a file");
    // A redirect or an error status returns before the route below is set, so such an upload is
    // recorded but not served.
    if (answerStatus_ == 302)
        return Reply::status(302).withHeader("Location", objectUrl(key).toUtf8());
    if (answerStatus_ >= 300)
        return Reply::raw("<Error><Code>AccessDenied</Code></Error>", "application/xml", answerStatus_);

    const QByteArray contentType = file->contentType.isEmpty() ? "application/octet-stream" : file->contentType;
    // The object becomes a fixed GET answer under /tavrix/ plus its key; a later upload with the
    // same key replaces it.
    server_.answer("GET", QLatin1String(kBucketPath) + key, Reply::raw(file->content, contentType));
    return Reply::status(answerStatus_);
}

} // namespace devserver
