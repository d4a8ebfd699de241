// The composer's attachments on the devserver: dropped and pasted files are uploaded through the
// pre-signed form and registered as materials of type 2; processing updates replace the records.
#include "chat_engine_fixture.h"

#include "components/chat_engine/attachment_pipeline.h"
#include "devserver/object_storage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

constexpr auto kCreatePath = "/im-p/api/v1/project/pkg/create";

class Attachments : public ChatEngineTest {
protected:
    void SetUp() override
    {
        ChatEngineTest::SetUp();
        // The reply echoes name, ext and file from the request and numbers the records from 1, so
        // a test can foretell that its first upload gets thread_id 1.
        server.route("POST", kCreatePath, [this](const devserver::RecordedRequest& request) {
            const Json body = request.json();
            const int id = ++created;
            return Reply::envelope(Json{{"status", "start"},
                {"data", {{"name", body["name"]}, {"ext", body["ext"]}, {"file", body["file"]}, {"thread_id", id}}}});
        });
        WebsocketClient::instance();
        ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
        pipeline = std::make_unique<AttachmentPipeline>(engine.get());
    }

    // Missing folders in the relative path are made first. The default content is two characters
    // of three UTF-8 bytes each, which is the size of 6 checked below. The destructor of out
    // closes the file on return, so its bytes are written before the path is used.
    QString file(const QString& relative, const QByteArray& content = "内容")
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    }

    QTemporaryDir folder;
    // Holds a plain pointer to the engine. The engine belongs to the base class and so is
    // destroyed after the pipeline.
    std::unique_ptr<AttachmentPipeline> pipeline;
    int created = 0;
};

TEST_F(Attachments, DroppedFilesAreRegisteredUnderTheirOwnNamesAndFoldersAreSkipped)
{
    // The folder's name has a dot, so it seems to have a suffix; it must be skipped for being a
    // folder.
    QDir(folder.path()).mkpath(QStringLiteral("资料夹.d"));
    // Dots in the parent folder and inside the file name must not confuse the split: ext is what
    // follows the last dot, with its case kept, and name stays whole.
    pipeline->getDragFile(
        {folder.filePath(QStringLiteral("资料夹.d")), file(QStringLiteral("v1.2/季度报告.final.PDF"))});
    ASSERT_TRUE(waitUntil([&] { return engine->inputFiles.size() == 1; }));
    const auto requests = server.requestsTo(kCreatePath);
    ASSERT_EQ(requests.size(), 1);
    const Json body = requests[0].json();
    EXPECT_EQ(body["name"], "季度报告.final.PDF");
    EXPECT_EQ(body["ext"], "PDF");
    EXPECT_EQ(body["size"], 6);
    EXPECT_EQ(body["type"], 2);
    // Compares the keys in the order they were sent. The expected order is not alphabetical, so
    // this also relies on Json keeping insertion order.
    EXPECT_EQ(std::vector<std::string>({"project_id", "name", "file", "ext", "size", "type", "level", "active"}), [&] {
        std::vector<std::string> keys;
        for (const auto& item : body.items())
            keys.push_back(item.key());
        return keys;
    }());
    EXPECT_EQ(engine->inputFiles[0]["status"], "start");
    EXPECT_EQ(server.requestsTo(devserver::ObjectStorage::kFormPath)[0].json()["suffix"], "PDF");
    EXPECT_FALSE(AttachmentPipeline::isImg(QStringLiteral("PNG")));
    EXPECT_TRUE(AttachmentPipeline::isImg(QStringLiteral("png")));

    // Processing updates replace the record with that thread id; others change nothing.
    pipeline->applyProcessingUpdate(QStringLiteral(R"({"status":"success","data":{"thread_id":1,"content":"摘要"}})"));
    pipeline->applyProcessingUpdate(QStringLiteral(R"({"status":"failed","data":{"thread_id":99}})"));
    // The record now consists of the update's data with the outer status added at the end; name,
    // ext and file from the create reply are gone. The update for thread 99 matched no record, or
    // the status would read failed.
    EXPECT_EQ(engine->inputFiles[0].dump(), R"({"thread_id":1,"content":"摘要","status":"success"})");
}

TEST_F(Attachments, APastedPictureGoesToThePrivateFolderAndIsNamedScreenshot)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    pipeline->pasteImg();
    ASSERT_TRUE(waitUntil([&] { return engine->inputFiles.size() == 1; }));
    EXPECT_EQ(server.requestsTo(kCreatePath)[0].json()["name"], "截图.png");
    // The picture is shown as 截图.png but uploaded under a different file name, read here from the
    // last part of the form.
    const QString stored = server.storage().uploads()[0].parts.last().fileName;
    EXPECT_NE(stored, QStringLiteral("截图.png"));
    const QDir privateFolder(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/private"));
    // In Qt's permission flags 0x0077 covers the group and other bits, so a result of 0 means that
    // only the owner has access. The folder and the file in it are checked separately.
    EXPECT_EQ(QFileInfo(privateFolder.path()).permissions() & 0x0077, 0);
    const QStringList pasted = privateFolder.entryList(QDir::Files);
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_EQ(QFileInfo(privateFolder.filePath(pasted.first())).permissions() & 0x0077, 0);
}

// A picture that does not decode, picked or pasted, is told to the user and not uploaded.
TEST_F(Attachments, APictureThatCannotBeReadIsToldAndNotUploaded)
{
    Overlay::instance().dismiss();
    pipeline->pickFile = [this] { return file(QStringLiteral("坏图.png"), "不是图片"); };
    await(pipeline->onPickFile());
    EXPECT_EQ(toastText(), QStringLiteral("图片无法读取"));

    // Both halves expect the same toast, so the first one must go or the second check would pass
    // on the old text.
    Overlay::instance().dismiss();
    auto* broken = new QMimeData;
    // Qt keeps clipboard pictures under this format, so the clipboard claims to hold an image
    // whose bytes do not decode. The clipboard takes ownership of the object.
    broken->setData(QStringLiteral("application/x-qt-image"), "不是图片");
    QApplication::clipboard()->setMimeData(broken);
    pipeline->pasteImg();
    EXPECT_EQ(toastText(), QStringLiteral("图片无法读取"));
    EXPECT_TRUE(server.requestsTo(devserver::ObjectStorage::kFormPath).isEmpty());
    EXPECT_TRUE(engine->inputFiles.empty());
}

TEST_F(Attachments, AFileWithoutAnAcceptedSuffixIsNotUploaded)
{
    // README has no suffix at all, and for the second file the last suffix counts, so the tar
    // before it does not help.
    pipeline->getDragFile({file(QStringLiteral("README")), file(QStringLiteral("a.tar.中文"))});
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("上传失败"); }));
    EXPECT_TRUE(server.requestsTo(devserver::ObjectStorage::kFormPath).isEmpty());
    EXPECT_TRUE(engine->inputFiles.empty());
}

TEST(AttachmentProgress, CaptionsKeepTwoDecimalsAtMostAndOneAtLeast)
{
    // Trailing zeros are dropped until one decimal is left: 12.50 becomes 12.5 and 100.00 becomes
    // 100.0, while 45.67 and 33.33 keep both.
    EXPECT_EQ(AttachmentPipeline::progressCaption(1, 8), QStringLiteral("12.5%"));
    EXPECT_EQ(AttachmentPipeline::progressCaption(4567, 10000), QStringLiteral("45.67%"));
    EXPECT_EQ(AttachmentPipeline::progressCaption(1, 3), QStringLiteral("33.33%"));
    EXPECT_EQ(AttachmentPipeline::progressCaption(5, 5), QStringLiteral("100.0%"));
}

} // namespace
