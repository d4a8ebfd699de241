/*
 * Sends one local file as a multipart form and turns the outcome into an UploadResult. uploadFile
 * checks the file, the target and the key, lets buildForm assemble the parts, awaits the reply and
 * works out the stored address. The helpers report trouble by throwing UploadFailure, which
 * uploadFile catches and turns into a failed result. Destroying the service aborts its replies, so
 * the code after the await relies on the coroutine's own copies and the reply.
 */
#include "utils/upload/minio_upload_service.h"

#include "common/config/server_address.h"
#include "framework/overlay.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>

namespace {

struct UploadFailure {
    QString text;
};

// A name inside a Content-Disposition header, quoted the way browsers do it.
QByteArray quoted(const QString& name)
{
    // Escaping the quote and the line breaks keeps a name from ending the quoted value or the
    // header line early: a"b is sent as "a%22b".
    QByteArray bytes = name.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QByteArray fieldText(const Json& value)
{
    // Strings are sent bare because dump() would put JSON quotes around them: the text abc goes
    // out as abc, the number 5 as 5, and null as an empty body.
    if (value.is_null())
        return {};
    if (value.is_string())
        return QByteArray::fromStdString(value.get<std::string>());
    return QByteArray::fromStdString(value.dump());
}

QHttpPart fieldPart(const std::string& name, const Json& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(QString::fromStdString(name)));
    part.setBody(fieldText(value));
    return part;
}

// The form's fields in order, then the file streamed as the part "file".
QHttpMultiPart* buildForm(const QString& path, const Json& fields, const QString& fileName)
{
    auto* file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        // Read before the delete, since the file object holds the message.
        const QString reason = file->errorString();
        delete file;
        throw UploadFailure{QStringLiteral("读取文件失败: ") + reason};
    }
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The file must stay open while the body is sent. The form owns it and the reply later owns
    // the form, so deleting the reply frees all three.
    file->setParent(form);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        form->append(fieldPart(it.key(), it.value()));
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=" + quoted(fileName));
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    filePart.setBodyDevice(file);
    // The file goes last because S3-style form posts ignore fields that follow it.
    form->append(filePart);
    return form;
}

// The knowledge-job endpoint answers the server's envelope; its "data" is the stored address.
QString addressFromEnvelope(const QByteArray& body)
{
    // A body that is not JSON becomes null, so the lookups below find nothing and the upload ends
    // as a failure instead of a parse error.
    const Json envelope = tryParseOutsideJson(body.toStdString()).value_or(Json());
    // Declared outside the lambda, which returns a reference to it for an absent member.
    const Json null;
    const auto member = [&](const char* key) -> const Json& {
        return envelope.is_object() && envelope.contains(key) ? envelope.at(key) : null;
    };
    // The code must be the number 0: a missing code or the text "0" counts as a failure. A msg, if
    // there is one, is shown as a toast and also goes into the error.
    if (!(member("code").is_number() && member("code") == 0)) {
        const QString msg = member("msg").is_string() ? member("msg").get<QString>() : QString();
        if (!msg.isEmpty())
            Overlay::instance().showToast(msg);
        throw UploadFailure{QStringLiteral("上传失败: ") + msg};
    }
    if (!member("data").is_string())
        throw UploadFailure{QStringLiteral("上传失败: 返回的地址不是文本")};
    return member("data").get<QString>();
}

} // namespace

MinioUploadService::MinioUploadService(QObject* parent)
    : QObject(parent)
    , m_network(this)
{
}

MinioUploadService::~MinioUploadService()
{
    // A waiting upload resumes from the event loop after abort() and ends as a failure without
    // touching `this`; its reply outlives the client until then and is deleted by the upload.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>()) {
        // findChildren returned a list of its own, so taking replies away from their parent does
        // not disturb the loop.
        reply->setParent(nullptr);
        reply->abort();
    }
}

QCoro::Task<UploadResult> MinioUploadService::uploadFile(
    QString path, Json fields, Progress progress, QString target, HeaderList headers)
{
    QPointer<QNetworkReply> reply;
    try {
        if (!QFileInfo(path).isFile())
            throw UploadFailure{QStringLiteral("文件不存在")};
        // The server names the target: https, or plain http to this machine only.
        if (!ServerAddress::isContentUrl(QUrl(target)))
            throw UploadFailure{QStringLiteral("上传失败: 不支持的上传地址")};
        logger::debug(QStringLiteral("formData"));
        logger::debug(log_mask::jsonText(fields));
        logger::debug(log_mask::text(target.toUtf8()));

        const Json key = fields.is_object() && fields.contains("key") ? fields.at("key") : Json();
        if (!key.is_string())
            throw UploadFailure{QStringLiteral("上传表单缺少 key")};
        const QString filePath = key.get<QString>();
        // The key "a/7/x.png" gives "x.png"; without a slash lastIndexOf returns -1, so mid(0)
        // keeps the whole key.
        const QString fileName = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);

        QHttpMultiPart* form = buildForm(path, fields, fileName);
        QNetworkRequest request{QUrl(target)};
        request.setRawHeader("Accept", "*/*");
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // Redirects are not followed, so the form goes only to the target checked above; a 3xx
        // answer fails at the status test below.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        reply = m_network.post(request, form);
        // QNetworkAccessManager does not take ownership of the form, which has to live as long as
        // the reply is sending it.
        form->setParent(reply);
        if (progress) // Qt also reports (0, 0) once the body is out; that is no progress
            connect(reply, &QNetworkReply::uploadProgress, reply, [progress](qint64 sent, qint64 total) {
                if (total > 0)
                    progress(sent, total);
            });

        co_await qCoro(reply.data()).waitForFinished();
        // Only locals from here on: the service may be gone (see the destructor).
        if (!reply)
            throw UploadFailure{QStringLiteral("上传失败: 已取消")};
        // The deletion waits for the event loop, and nothing below suspends, so the reply can
        // still be read on every path from here.
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        logger::debug(QStringLiteral("MinIOresponse") + log_mask::text(body));
        logger::debug(QString::number(status) + QLatin1Char(' ') + log_mask::text(reason.toUtf8()));

        // An absent status attribute converts to 0: the request ended before a status line came,
        // for example on a refused connection.
        if (status == 0)
            throw UploadFailure{QStringLiteral("上传失败: ") + reply->errorString()};
        if (status != 200 && status != 204)
            throw UploadFailure{QStringLiteral("上传失败: ") + QString::number(status)};
        if (reply->error() != QNetworkReply::NoError) // cut off after the status line
            throw UploadFailure{QStringLiteral("上传失败: ") + reply->errorString()};
        // Outside the knowledge-job endpoint, target and key are joined as they stand, with no
        // slash added: "bucket/" and "a/x.png" give "bucket/a/x.png".
        const QString url
            = target.contains(QLatin1String(kKagUploadPath)) ? addressFromEnvelope(body) : target + filePath;
        logger::debug(QStringLiteral("fileUrl: ") + url);
        co_return UploadResult{true, url, fileName, filePath, std::nullopt};
    } catch (const UploadFailure& failure) {
        co_return UploadResult::failure(failure.text);
    }
}
