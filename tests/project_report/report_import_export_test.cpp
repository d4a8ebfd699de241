// Word import (confirmation, upload with its suffix, the server's conversion) and export
// (download, save dialog, extension rule, nothing left behind on a cancel).
#include "report_fixture.h"

#include "components/chat_engine/attachment_pipeline.h"
#include "devserver/office/docx_document.h"
#include "devserver/reply.h"
#include "utils/private_files.h"

#include <QDir>
#include <QFile>

namespace {

using devserver::Reply;
using devserver::office::DocxParagraph;

// Runs the report controller's import and export against a test server and scripted file dialogs,
// then checks the requests that arrived and the state left behind. An import case writes a file
// into a temporary directory, hands its path to the upload, and reads the toast and the rebuilt
// outline. The export case goes the other way: it queues a save path, lets the controller download
// and save, and reads the document back. Fixture cases open the page first, because the controller
// they drive belongs to it.
constexpr auto kImportPath = "/im-p/api/v1/project/report/import";

// The file closes, and so flushes, on return, so the bytes are on disk before a caller passes the
// path on. The path is good only while `dir` lives, since QTemporaryDir deletes its contents when
// destroyed.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Pairs each heading with one body paragraph so that nesting shows after an import: the level 1
// heading becomes a root node, the level 2 heading its child, each paragraph the answer of the
// heading before it, and the title the report's own title.
QByteArray sampleDocx()
{
    devserver::office::DocxWriter writer;
    writer.addTitle(QStringLiteral("导入的报告"));
    writer.addHeading(1, QStringLiteral("第一章 总述"));
    writer.addParagraph(QStringLiteral("总述正文"));
    writer.addHeading(2, QStringLiteral("1.1 细节"));
    writer.addParagraph(QStringLiteral("细节正文"));
    return writer.toBytes();
}

TEST(ReportUploadProgress, CaptionsKeepAtLeastOneDecimal)
{
    // Two decimals at most, and a trailing zero goes while one decimal remains: 4567 of 10000 is
    // 45.67%, 4560 is 45.6%, and 1 of 1 keeps its zero as 100.0%.
    const std::pair<std::pair<qint64, qint64>, const char*> cases[]
        = {{{4567, 10000}, "45.67%"}, {{4560, 10000}, "45.6%"}, {{1, 1}, "100.0%"}, {{0, 3}, "0.0%"}};
    for (const auto& [sent, caption] : cases)
        EXPECT_EQ(AttachmentPipeline::progressCaption(sent.first, sent.second), QString::fromLatin1(caption));
}

TEST_F(ReportTest, ImportAsksFirstThenUploadsAndReloads)
{
    openPage();
    QTemporaryDir files;
    auto& dialogs = testing_support::FakeFileDialogs::install();
    int asked = 0;
    bool answer = false;
    // The hook reads `answer` by reference when it runs, so one hook declines the first upload and
    // accepts the second.
    logic->showOverlayDialogUploadReport = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return answer;
    };
    testing_support::await(logic->uploadReport());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.asked.empty()); // "取消" changes nothing

    answer = true;
    // The upper-case extension must travel unchanged: the suffix form carries "DOCX" and the
    // imported path ends with ".DOCX".
    dialogs.answers.push_back({writeFile(files, QStringLiteral("R.DOCX"), sampleDocx())});
    testing_support::await(logic->uploadReport(), 10000);
    const auto forms = server.requestsTo(QStringLiteral("/app/base/minioPre"));
    ASSERT_EQ(forms.size(), 1);
    // Compares the whole object, so an extra field in the form fails as well as a wrong one.
    EXPECT_EQ(Json::parse(forms[0].body.toStdString()), (Json{{"suffix", "DOCX"}, {"method", "post"}}));
    const auto imports = server.requestsTo(QString::fromLatin1(kImportPath));
    ASSERT_EQ(imports.size(), 1);
    const Json body = Json::parse(imports[0].body.toStdString());
    EXPECT_EQ(body["project_id"], "p-1");
    EXPECT_EQ(body["report_id"], "501");
    EXPECT_TRUE(body["file_path"].get<std::string>().ends_with(".DOCX"));
    EXPECT_EQ(toast(), QStringLiteral("处理成功"));
    ASSERT_EQ(logic->nodeTree.size(), 1u);
    EXPECT_EQ(logic->nodeTree[0]->task.question, QStringLiteral("第一章 总述"));
    EXPECT_EQ(logic->nodeTree[0]->task.answer, QStringLiteral("总述正文"));
    EXPECT_EQ(logic->nodeTree[0]->children[0]->task.answer, QStringLiteral("细节正文"));
    EXPECT_EQ(logic->reportInfo["title"], "导入的报告");
}

TEST_F(ReportTest, RefusedImportsShowTheServersMessage)
{
    openPage();
    QTemporaryDir files;
    // The space after the last hex escape ends it; a hex digit in that place would be read as part
    // of the escape.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("旧文档.doc"), QByteArray("\xD0\xCF\x11\xE0 not a package")},
        {QStringLiteral("坏文档.docx"), QByteArray("PK broken")},
    };
    for (const auto& [name, bytes] : cases) {
        testing_support::await(logic->dealUploadReport(writeFile(files, name, bytes)), 10000);
        EXPECT_TRUE(toast().startsWith(QStringLiteral("处理失败: "))) << toast().toStdString();
        // Nine is the size of the outline openPage loads, so a refused import has left it alone.
        EXPECT_EQ(logic->nodeList.size(), 9u);
    }
    // With no extension in the name, the toast is the plain upload failure, without the prefix
    // that introduces the server's words.
    testing_support::await(logic->dealUploadReport(files.filePath(QStringLiteral("无扩展名"))));
    EXPECT_EQ(toast(), QStringLiteral("上传失败"));
}

TEST_F(ReportTest, ExportSavesWhereTheUserChoosesAndCleansUp)
{
    openPage();
    QTemporaryDir target;
    auto& dialogs = testing_support::FakeFileDialogs::install();
    const QDir downloads(velmora_common::PrivateFiles::appDataDir() + QStringLiteral("/downloads"));
    const auto leftovers = [&downloads] { return downloads.entryList(QDir::Files).size(); };

    // The chosen name has no extension, yet the saved file is looked up below as "报告.docx": the
    // export has to add it.
    dialogs.answers.push_back({target.filePath(QStringLiteral("报告"))});
    EXPECT_TRUE(testing_support::await(logic->exportReport(), 10000));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, QStringLiteral("保存Docx文件"));
    EXPECT_TRUE(dialogs.asked[0].proposed.startsWith(QStringLiteral("新能源电池回收调研报告_")));
    EXPECT_TRUE(dialogs.asked[0].proposed.endsWith(QStringLiteral(".docx")));
    EXPECT_EQ(toast(), QStringLiteral("保存Docx文件成功"));
    QFile saved(target.filePath(QStringLiteral("报告.docx")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const auto paragraphs = devserver::office::DocxReader::read(saved.readAll());
    ASSERT_TRUE(paragraphs.has_value());
    EXPECT_EQ(paragraphs->at(0), (DocxParagraph{DocxParagraph::kTitle, QStringLiteral("新能源电池回收调研报告")}));
    EXPECT_EQ(paragraphs->at(1), (DocxParagraph{1, QStringLiteral("一、项目概述")}));
    EXPECT_EQ(leftovers(), 0);

    // An extension in capitals already counts. If another were appended, the file would not exist
    // under exactly this name.
    dialogs.answers.push_back({target.filePath(QStringLiteral("大写.DOCX"))});
    EXPECT_TRUE(testing_support::await(logic->exportReport(), 10000));
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("大写.DOCX"))));

    // No answer is queued for this dialog, which stands for the user closing it.
    EXPECT_FALSE(testing_support::await(logic->exportReport(), 10000)); // cancelled
    EXPECT_EQ(leftovers(), 0);

    // The envelope reports success but its address is empty, which must still end as a failed
    // export.
    server.answer("GET", QStringLiteral("/app/project/report/export"), Reply::envelope(Json{{"url", ""}}));
    EXPECT_FALSE(testing_support::await(logic->exportReport()));
    EXPECT_EQ(toast(), QStringLiteral("获取下载地址失败"));
}

} // namespace
