// Uploads: the pre-signed form from the application server, the multipart POST to the storage,
// the knowledge-job variant and every way an upload fails.
#include "operation_table.h"

#include "devserver/object_storage.h"
#include "services/upload_api.h"
#include "utils/upload/minio_upload_service.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <memory>

namespace {

using namespace operation_table;
using devserver::ObjectStorage;
using devserver::Reply;
using testing_support::await;

// The row expects the query to carry suffix and method, the same two fields whose order the first
// upload test checks in the form request.
const std::vector<Operation> kUpload{
    post("getMinioPreUrl", ObjectStorage::kFormPath, {{"suffix", "png"}, {"method", "post"}},
        op(&UploadAPI::getMinioPreUrl),
        value(Json{{"url", "https://s/tavrix/"}, {"form_data", {{"key", "a/b.png"}}}},
            Json{{"url", "https://s/tavrix/"}, {"form_data", {{"key", "a/b.png"}}}}, MinioPreModel{}.toJson())),
};

INSTANTIATE_TEST_SUITE_P(UploadAPI, Operations, ::testing::ValuesIn(kUpload), rowName);

// GoogleTest builds a new fixture for each test, so the folder, and the files written into it,
// last for one test and go when the QTemporaryDir is destroyed.
class Upload : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        signIn(); // the storage must still get no Authorization
    }

    // A file of `content` at `relative` under a private folder.
    QString file(const QString& relative, const QByteArray& content = "第一行\nline two\n")
    {
        const QString path = folder.filePath(relative);
        // QFile creates no directories, so a relative path such as "v1.2/README" needs its parent
        // made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns the path; a failed open is recorded and the test goes on.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The content reaches the disk when `out` is destroyed at the return, before any caller
        // can use the path.
        out.write(content);
        return path;
    }

    // Tests append the object's key to this directly, with no separator of their own.
    QString storageUrl() const { return server.baseUrl().toString() + QLatin1String(ObjectStorage::kBucketPath); }

    QTemporaryDir folder;
};

TEST_F(Upload, SendsTheFormFieldsInOrderAndTheFileLast)
{
    // Both the folder and the base name contain dots, so only the part after the last one may
    // become the suffix: "pdf".
    const QString path = file(QStringLiteral("v1.2/季度报告.final.pdf"), QByteArray(300 * 1024, 'x'));
    const UploadResult result = await(UploadAPI::uploadWithMinIO(path));

    const auto formRequests = server.requestsTo(ObjectStorage::kFormPath);
    ASSERT_EQ(formRequests.size(), 1);
    // Comparing the dumped text checks the order of the fields as well as their values.
    EXPECT_EQ(formRequests[0].json().dump(), R"({"suffix":"pdf","method":"post"})");
    ASSERT_EQ(server.storage().uploads().size(), 1);
    const auto& parts = server.storage().uploads()[0].parts;
    QStringList names;
    for (const auto& part : parts)
        names << part.name;
    // An S3-style form post ignores fields that follow the file, so the position of "file" matters
    // as much as its presence.
    EXPECT_EQ(names,
        (QStringList{"bucket", "key", "policy", "x-amz-algorithm", "x-amz-credential", "x-amz-date", "x-amz-signature",
            "file"}));
    // Index 1 is the key because "bucket" comes first in the order checked above.
    const QString key = server.storage().uploads()[0].fields()[1].second;
    EXPECT_TRUE(parts.last().isFile);
    // The part is named after the last segment of the storage key, not after the local file: a key
    // "a/b.png" would give "b.png".
    EXPECT_EQ(parts.last().fileName, key.section(QLatin1Char('/'), -1));
    EXPECT_EQ(parts.last().contentType, "application/octet-stream");
    EXPECT_EQ(parts.last().content, QByteArray(300 * 1024, 'x'));
    EXPECT_FALSE(server.requestsTo(ObjectStorage::kBucketPath).front().hasHeader("Authorization"));

    EXPECT_EQ(
        result, (UploadResult{true, server.storage().objectUrl(key), key.section(QLatin1Char('/'), -1), key, {}}));
    // Ties the server helper's address to plain joining of bucket address and key, so the check
    // above does not rest on the helper alone.
    EXPECT_EQ(result.url, storageUrl() + key);
}

TEST_F(Upload, ReportsProgressAndKeepsTheKeysPathAndLastPart)
{
    const QString path = file(QStringLiteral("c.png"), QByteArray(64 * 1024, 'p'));
    QList<QPair<qint64, qint64>> progress;
    MinioUploadService service;
    // The names are deliberately out of alphabetical order, so sorting them anywhere on the way
    // would show. The number must arrive as "1" and the null as an empty field, not be dropped.
    const Json fields{{"key", "a/b/c.png"}, {"zeta", 1}, {"alpha", nullptr}, {"bucket", "tavrix"}};
    const UploadResult result = await(service.uploadFile(
        path, fields,
        [&](qint64 sent, qint64 total) {
            progress.append({sent, total});
        },
        storageUrl()));

    EXPECT_EQ(result, (UploadResult{true, storageUrl() + "a/b/c.png", "c.png", "a/b/c.png", {}}));
    const QList<QPair<QString, QString>> expectedFields{
        {"key", "a/b/c.png"}, {"zeta", "1"}, {"alpha", ""}, {"bucket", "tavrix"}};
    EXPECT_EQ(server.storage().uploads()[0].fields(), expectedFields);
    ASSERT_FALSE(progress.isEmpty());
    // The total covers the whole multipart body: the 65536 bytes of the file plus the form fields
    // and boundaries, hence strictly greater.
    EXPECT_GT(progress.last().second, 64 * 1024);
    // The last report must reach the total, so a progress bar fed by it ends full.
    EXPECT_EQ(progress.last().first, progress.last().second);
}

TEST_F(Upload, FailsWithTheReason)
{
    const QString path = file(QStringLiteral("a.txt"));
    const Json form = server.storage().presignedForm(QStringLiteral("txt")).at("form_data");
    const struct {
        const char* name;
        int storageStatus;
        QString path;
        Json fields;
        QString error;
        // False means the service gives up before posting. Those cases set status 204, so the
        // expected error cannot have come from the storage's answer.
        bool sent;
    } cases[] = {
        {"Redirect", 302, path, form, QStringLiteral("上传失败: 302"), true},
        {"Refused", 403, path, form, QStringLiteral("上传失败: 403"), true},
        {"MissingFile", 204, folder.filePath(QStringLiteral("none.txt")), form, QStringLiteral("文件不存在"), false},
        {"FolderInsteadOfFile", 204, folder.path(), form, QStringLiteral("文件不存在"), false},
        {"FormWithoutKey", 204, path, Json{{"bucket", "tavrix"}}, QStringLiteral("上传表单缺少 key"), false},
    };
    for (const auto& c : cases) {
        // Keeps the count below per case: without it "Refused" would see two posts, its own and
        // the one from "Redirect".
        server.clearRequests();
        server.storage().setAnswerStatus(c.storageStatus);
        MinioUploadService service;
        const UploadResult result = await(service.uploadFile(c.path, c.fields, nullptr, storageUrl()));
        EXPECT_EQ(result, UploadResult::failure(c.error)) << c.name;
        EXPECT_EQ(server.requestsTo(ObjectStorage::kBucketPath).size(), c.sent ? 1 : 0) << c.name;
    }
    // The server names the target; plain http goes to this machine only, other schemes nowhere.
    for (const char* target : {"http://storage.example.cn/tavrix/", "file:///tmp/", "ftp://127.0.0.1/"}) {
        MinioUploadService service;
        // The file and form are valid here, so only the target can cause the refusal. The ftp
        // address names this machine and is still refused, which shows that the scheme counts as
        // well as the host.
        const UploadResult result = await(service.uploadFile(path, form, nullptr, QString::fromLatin1(target)));
        EXPECT_EQ(result, UploadResult::failure(QStringLiteral("上传失败: 不支持的上传地址"))) << target;
    }
}

TEST_F(Upload, TheSuffixIsTheFileNamesOwn)
{
    // These paths are not created on disk; the suffix comes from the text alone. Both slash kinds
    // separate folders, so the dot in "v1.2" never counts, and letter case is kept. The length
    // limit lies at 16: "abcdefghij012345" passes, while one more character gives an empty suffix,
    // as do a hyphen, a space or non-ASCII letters.
    const struct {
        const char* path;
        const char* suffix;
    } cases[] = {
        {"/home/u/v1.2/README", ""},
        {"/home/u/archive.tar.gz", "gz"},
        {"C:\\Users\\u\\v1.2\\notes", ""},
        {"C:\\Users\\u\\photo.PNG", "PNG"},
        {"report.", ""},
        {"/tmp/a.b/c", ""},
        {"x.abcdefghij0123456", ""},
        {"x.abcdefghij012345", "abcdefghij012345"},
        {"x.p-g", ""},
        {"x.中文", ""},
        {"x.png ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UploadAPI::fileSuffix(QString::fromUtf8(c.path)), c.suffix) << c.path;
}

TEST_F(Upload, AFileWithoutAnAcceptedSuffixIsRefusedBeforeAnyRequest)
{
    // One name has no dot of its own, only its folder has. The other ends in a non-ASCII suffix,
    // and the earlier "tar" must not be used in its place.
    for (const char* name : {"v1.2/README", "报告.tar.中文"}) {
        const UploadResult result = await(UploadAPI::uploadWithMinIO(file(QString::fromUtf8(name))));
        EXPECT_EQ(result, UploadResult::failure(QStringLiteral("文件扩展名无效"))) << name;
    }
    EXPECT_TRUE(server.requestsTo(ObjectStorage::kFormPath).isEmpty());
    EXPECT_TRUE(server.storage().uploads().isEmpty());
}

TEST_F(Upload, TheKnowledgeJobEndpointAnswersWithTheServersEnvelope)
{
    const QString path = file(QStringLiteral("资料.txt"));
    const QString target = server.baseUrl().toString() + QLatin1String(MinioUploadService::kKagUploadPath);
    const HeaderList authorization{{"Authorization", "tok-123"}, {"open-id", "oid-9"}, {"Accept", "text/plain"}};
    MinioUploadService service;

    server.answer("POST", MinioUploadService::kKagUploadPath, Reply::envelope("https://s/kag/资料.txt"));
    const UploadResult stored
        = await(service.uploadFile(path, Json{{"key", "资料.txt"}}, nullptr, target, authorization));
    // The address is the data of the server's envelope, not target plus key as with the storage.
    EXPECT_EQ(stored, (UploadResult{true, QStringLiteral("https://s/kag/资料.txt"), "资料.txt", "资料.txt", {}}));
    const auto request = server.requestsTo(MinioUploadService::kKagUploadPath).front();
    EXPECT_EQ(request.header("Authorization"), "tok-123");
    EXPECT_EQ(request.header("Accept"), "text/plain"); // the caller's header wins

    server.answer("POST", MinioUploadService::kKagUploadPath, Reply::failure(3, "格式不支持"));
    const UploadResult refused
        = await(service.uploadFile(path, Json{{"key", "资料.txt"}}, nullptr, target, authorization));
    // The result carries the server's message behind the upload prefix, while the toast below
    // shows the message bare.
    EXPECT_EQ(refused, UploadResult::failure(QStringLiteral("上传失败: 格式不支持")));
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
    EXPECT_EQ(Overlay::instance().text(), "格式不支持");
}

TEST_F(Upload, AnUploadInFlightEndsAsAFailureWhenItsServiceGoesAway)
{
    // Before the answer, and after its status line and a first part of its body.
    for (const QList<QByteArray>& sent : {QList<QByteArray>{}, QList<QByteArray>{"partial"}}) {
        SCOPED_TRACE(sent.size());
        const QString path = file(QStringLiteral("a.txt"));
        // The answer is kept open, so the upload cannot finish by itself and is still running when
        // the service is destroyed.
        server.answer("POST", "/slow", Reply::stream(sent).withKeepOpen());
        auto service = std::make_unique<MinioUploadService>();
        // Empty until the coroutine finishes, which tells an upload still pending from one that
        // ended in failure.
        std::optional<UploadResult> result;
        const Json fields{{"key", "a.txt"}};
        const QString target = server.baseUrl().toString() + QStringLiteral("/slow");
        // The lambda needs a name: a coroutine lambda reads its captures from the lambda object,
        // which must outlive every suspension. Calling a temporary would leave them dangling.
        auto upload
            = [&]() -> QCoro::Task<void> { result = co_await service->uploadFile(path, fields, nullptr, target); };
        auto running = upload();
        // The first round's request is still in the server's log during the second, so waiting for
        // any request at all would succeed too early.
        const auto before = server.requestsTo(QStringLiteral("/slow")).size();
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return server.requestsTo(QStringLiteral("/slow")).size() > before; }));
        // The status line and the part are at the client before the service goes.
        if (!sent.isEmpty()) {
            // For "partial" this waits until all 7 bytes are readable, unread by the service, with
            // status 200 already known. That success status must not turn the cut-off upload into
            // a success.
            ASSERT_TRUE(testing_support::waitUntil([&] {
                const auto* reply = service->findChild<QNetworkReply*>();
                return reply && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                    && reply->bytesAvailable() == sent.first().size();
            }));
        }
        service.reset();
        // The awaiting coroutine must be resumed although its service is gone; a result that never
        // came would time out here.
        ASSERT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->success);
        // Only the prefix is fixed; the reason after it is left open.
        EXPECT_TRUE(result->error->startsWith(QStringLiteral("上传失败: "))) << result->error->toStdString();
    }
}

} // namespace
