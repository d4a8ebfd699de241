// The object storage: pre-signed form, multipart uploads recorded in order, chosen answers.
#include "client.h"

#include "devserver/object_storage.h"

#include <QHttpMultiPart>

using devserver::ObjectStorage;
using devserver_test::DevServerTest;

namespace {

// The explicit length keeps the bytes after the NUL: without it the array would end after "PNG", 3
// bytes instead of 23. The content also holds line breaks and a line that looks like a multipart
// boundary, so a parser that splits on such text would cut it short.
const QByteArray kContent("PNG\0\r\n--boundary\r\n\xe4\xbd\xa0\r\n", 23);

class UploadTest : public DevServerTest {
protected:
    // Gives the whole answer, code and data together, so a caller can check a refused request too.
    // Callers that go on to upload take "data" from it.
    Json presignedForm(const char* suffix)
    {
        auto reply = send("POST", ObjectStorage::kFormPath,
            QByteArray::fromStdString(Json{{"suffix", suffix}, {"method", "post"}}.dump()),
            {{"Content-Type", "application/json"}});
        return Json::parse(reply->readAll().toStdString());
    }

    // Posts the form's fields in order, then the file part, as the client's uploader does.
    std::unique_ptr<QNetworkReply> upload(const Json& form, const QString& fileName)
    {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // The fields go out in the iteration order of the form's JSON; the first test walks the
        // same object again to get the names it expects.
        for (const auto& [name, value] : form.at("form_data").items()) {
            QHttpPart field;
            field.setHeader(QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"%1\"").arg(QString::fromStdString(name)));
            field.setBody(QByteArray::fromStdString(value.get<std::string>()));
            multipart->append(field);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        file.setBody(kContent);
        multipart->append(file);

        QNetworkRequest request(QUrl(QString::fromStdString(form.at("url").get<std::string>())));
        // With the manual policy a 302 comes back as the answer itself, so the test can read its
        // status and Location header.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.post(request, multipart));
        // The reply reads the multipart while it sends and does not own it by itself; as a child
        // of the reply it lives as long as it is needed and is deleted with it.
        multipart->setParent(reply.get());
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
        return reply;
    }

    ObjectStorage& storage() { return server.storage(); }
};

TEST_F(UploadTest, FieldsRecordedInOrderWithFilePartLastAndObjectServed)
{
    const Json form = presignedForm("png");
    ASSERT_EQ(form.at("code"), 0);
    const Json& data = form.at("data");
    EXPECT_EQ(data.at("url"), server.baseUrl().toString().toStdString() + "/tavrix/");
    const std::string key = data.at("form_data").at("key");
    EXPECT_TRUE(key.starts_with("uploads/") && key.ends_with(".png")) << key;

    auto reply = upload(data, "图片.png");
    EXPECT_EQ(statusOf(*reply), 204);
    // Asserted, because front() on an empty list would be undefined.
    ASSERT_EQ(storage().uploads().size(), 1);
    const auto& upload = storage().uploads().front();
    QStringList sentNames;
    for (const auto& [name, value] : data.at("form_data").items())
        sentNames.append(QString::fromStdString(name));
    QStringList fieldNames;
    for (const auto& [name, value] : upload.fields())
        fieldNames.append(name);
    EXPECT_EQ(fieldNames, sentNames);
    EXPECT_EQ(upload.fields().at(1), qMakePair(QStringLiteral("key"), QString::fromStdString(key)));
    // One part more than the form has fields, the file being the extra one. This also guarantees
    // that back() has an element.
    ASSERT_EQ(upload.parts.size(), sentNames.size() + 1);
    const auto& last = upload.parts.back();
    EXPECT_TRUE(last.isFile);
    EXPECT_EQ(last.name, "file");
    EXPECT_EQ(last.fileName, "图片.png");
    EXPECT_EQ(last.contentType, "application/octet-stream");
    EXPECT_EQ(last.content, kContent);

    auto stored = send("GET", QUrl(storage().objectUrl(QString::fromStdString(key))).path());
    EXPECT_EQ(statusOf(*stored), 200);
    EXPECT_EQ(stored->readAll(), kContent);
}

TEST_F(UploadTest, ChosenAnswersAndRefusedRequests)
{
    const Json data = presignedForm("pdf").at("data");
    // The answer is chosen on the server, so it holds for the uploads that follow until it is set
    // again.
    storage().setAnswerStatus(302);
    auto redirected = upload(data, "a.pdf");
    EXPECT_EQ(statusOf(*redirected), 302);
    EXPECT_FALSE(redirected->rawHeader("Location").isEmpty());

    storage().setAnswerStatus(403);
    EXPECT_EQ(statusOf(*upload(data, "a.pdf")), 403);
    // Both uploads are recorded, the one answered 302 and the one answered 403: the record does
    // not depend on the answer.
    EXPECT_EQ(storage().uploads().size(), 2);
    // The two uploads used the same key, so a single 404 shows that neither left an object behind.
    auto notStored
        = send("GET", QUrl(storage().objectUrl(QString::fromStdString(data.at("form_data").at("key")))).path());
    EXPECT_EQ(statusOf(*notStored), 404);

    // The chosen answer is still 403 here, yet a body that is no multipart form gets 400.
    EXPECT_EQ(statusOf(*send("POST", ObjectStorage::kBucketPath, "plain", {{"Content-Type", "text/plain"}})), 400);
    // A suffix with a slash is refused through the code in the JSON, and no form comes with it.
    const Json refused = presignedForm("a/b");
    EXPECT_NE(refused.at("code"), 0);
    EXPECT_FALSE(refused.contains("data"));
}

} // namespace
