// The stand-in server's Word conversions: documents written by DocxWriter, zipped by hand with
// localized style ids, and written by python3-docx are read back with their heading levels and
// texts; exports are read back by python3-docx.
#include "devserver/office/docx_document.h"
#include "devserver/office/markdown_paragraphs.h"
#include "devserver/office/zip_package.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <wait_limits.h>

namespace {

using namespace std::chrono_literals;
using devserver::office::DocxParagraph;
using devserver::office::DocxReader;
using devserver::office::DocxWriter;

// Checks Word files in both directions, so that an error shared by writer and reader does not go
// unnoticed. These sample paragraphs go through DocxWriter and back through DocxReader and must
// come out equal. Hand-zipped parts then give the reader style ids that DocxWriter did not
// produce, and broken input must yield no value at all. Last, python3-docx reads an export and
// writes a file for the reader, exchanged through a temporary directory. The Markdown conversion
// is tested alone, on plain strings.
const std::vector<DocxParagraph>& sampleParagraphs()
{
    // Covers the title, body text and heading levels 1 to 3, plus the characters XML has to escape
    // and a tab, which Word stores as an element of its own.
    static const std::vector<DocxParagraph> paragraphs{
        {DocxParagraph::kTitle, QStringLiteral("回收报告")},
        {1, QStringLiteral("第一章 概述")},
        {DocxParagraph::kBody, QStringLiteral("正文含<&>\"符号")},
        {2, QStringLiteral("1.1 背景")},
        {DocxParagraph::kBody, QStringLiteral("列\t对齐")},
        {3, QStringLiteral("1.1.1 细节")},
        {1, QStringLiteral("第二章 结论")},
    };
    return paragraphs;
}

// Runs Debian's python3, where python3-docx (installed with the build's packages) lives, with
// `script` and its arguments: its output, or nothing with a failure that gives its error output.
std::optional<QString> runPython(const QString& script, const QStringList& arguments)
{
    QProcess process;
    // Python puts whatever follows the script into sys.argv from index 1, which is where the
    // scripts below look for their file path.
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // Also false when the interpreter could not be started, so the message carries errorString to
    // tell that from a timeout.
    if (!process.waitForFinished(int(testing_support::stretched(30s).count()))) {
        ADD_FAILURE() << "python3 did not end: " << process.errorString().toStdString();
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(DocxRoundTrip, WriterOutputReadsBackTheSame)
{
    DocxWriter writer;
    // Title and body are special values of the same level field, so they are sorted out first;
    // what remains is a real heading level.
    for (const DocxParagraph& paragraph : sampleParagraphs())
        if (paragraph.level == DocxParagraph::kTitle)
            writer.addTitle(paragraph.text);
        else if (paragraph.level == DocxParagraph::kBody)
            writer.addParagraph(paragraph.text);
        else
            writer.addHeading(paragraph.level, paragraph.text);
    const auto read = DocxReader::read(writer.toBytes(QStringLiteral("回收报告")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, sampleParagraphs());
}

TEST(DocxRoundTrip, LocalizedStyleIdsAreReadByOutlineLevelOrName)
{
    // Style ids as a Chinese Word writes them ("1", "2", ...), one known only by its name.
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/><w:pPr><w:outlineLvl w:val="0"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="2"><w:name w:val="标题 2"/><w:pPr><w:outlineLvl w:val="1"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="30"><w:name w:val="heading 3"/></w:style>
</w:styles>)";
    // The second paragraph is split into two runs that must join without a gap. The last has no
    // style and so is body text; its tab and break elements become \t and \n.
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:p><w:pPr><w:pStyle w:val="1"/></w:pPr><w:r><w:t>一级</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="2"/></w:pPr><w:r><w:t>二</w:t></w:r><w:r><w:t xml:space="preserve">级</w:t></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="30"/></w:pPr><w:r><w:t>三级</w:t></w:r></w:p>
<w:p><w:r><w:t>正文</w:t><w:tab/><w:t>A</w:t><w:br/><w:t>B</w:t></w:r></w:p>
</w:body></w:document>)";
    const QByteArray package
        = devserver::office::zipParts({{"word/document.xml", document}, {"word/styles.xml", styles}});
    const auto read = DocxReader::read(package);
    ASSERT_TRUE(read.has_value());
    const std::vector<DocxParagraph> expected{{1, QStringLiteral("一级")}, {2, QStringLiteral("二级")},
        {3, QStringLiteral("三级")}, {DocxParagraph::kBody, QStringLiteral("正文\tA\nB")}};
    EXPECT_EQ(*read, expected);
}

TEST(DocxRoundTrip, BrokenPackagesAreRefused)
{
    // Four stages of failure: bytes that are no zip, empty input, a zip without the main document
    // part, and a main part whose XML breaks off. The last must not return the paragraphs read so
    // far.
    EXPECT_FALSE(DocxReader::read(QByteArray("\xD0\xCF\x11\xE0 an old .doc")).has_value());
    EXPECT_FALSE(DocxReader::read(QByteArray()).has_value());
    EXPECT_FALSE(DocxReader::read(devserver::office::zipParts({{"other.xml", "<a/>"}})).has_value());
    EXPECT_FALSE(DocxReader::read(devserver::office::zipParts({{"word/document.xml", "<w:document><w:body><w:p>"}}))
                     .has_value());
}

TEST(DocxRoundTrip, ChapterMarkdownBecomesParagraphs)
{
    // A blank line ends a paragraph, while a single line break stays inside it. Heading, bold and
    // list marks vanish, the table's separator row is dropped and each cell becomes a paragraph.
    // The last entry shows that characters special to XML are not escaped at this stage.
    EXPECT_EQ(devserver::office::markdownParagraphs(QStringLiteral(
                  "# 标题\n\n第一段**加粗**\n第二行\n\n- 条目\n\n| A | B |\n|---|---|\n| 1 | 2 |\n\n<&>\"")),
        (QStringList{"标题", "第一段加粗\n第二行", "条目", "A", "B", "1", "2", "<&>\""}));
}

TEST(DocxRoundTrip, PythonDocxReadsOurExportsAndWritesImportableFiles)
{
    QTemporaryDir dir;
    DocxWriter writer;
    writer.addTitle(QStringLiteral("回收报告"));
    writer.addHeading(1, QStringLiteral("第一章 概述"));
    writer.addParagraph(QStringLiteral("正文含<&>\"符号\t制表"));
    writer.addHeading(2, QStringLiteral("1.1 背景"));
    const QString exported = dir.filePath(QStringLiteral("export.docx"));
    {
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The enclosing block closes the file, which flushes it, before Python opens it.
        file.write(writer.toBytes());
    }
    // Writes encoded bytes to the raw buffer, so the Chinese text does not depend on the locale
    // Python runs under; runPython decodes UTF-8.
    const auto read
        = runPython(QStringLiteral("import sys, docx\n"
                                   "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                                   "    sys.stdout.buffer.write((p.style.name + '|' + p.text + '\\n').encode())\n"),
            {exported});
    ASSERT_TRUE(read.has_value());
    // The output ends in a newline, so splitting leaves an empty last part, which is skipped here.
    EXPECT_EQ(read->split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList{"Title|回收报告", "Heading 1|第一章 概述", "Normal|正文含<&>\"符号\t制表", "Heading 2|1.1 背景"}));

    const QString written = dir.filePath(QStringLiteral("python.docx"));
    // In python3-docx heading level 0 is the document title, so it must come back as kTitle and
    // not as a heading.
    ASSERT_TRUE(runPython(QStringLiteral("import sys, docx\n"
                                         "d = docx.Document()\n"
                                         "d.add_heading('总报告', 0)\n"
                                         "d.add_heading('第一章', 1)\n"
                                         "d.add_paragraph('甲<&>\"乙\\t丙')\n"
                                         "d.add_heading('1.1 节', 2)\n"
                                         "d.save(sys.argv[1])\n"),
        {written})
                    .has_value());
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto paragraphs = DocxReader::read(file.readAll());
    ASSERT_TRUE(paragraphs.has_value());
    const std::vector<DocxParagraph> expected{{DocxParagraph::kTitle, QStringLiteral("总报告")},
        {1, QStringLiteral("第一章")}, {DocxParagraph::kBody, QStringLiteral("甲<&>\"乙\t丙")},
        {2, QStringLiteral("1.1 节")}};
    // The styles in this file come from python3-docx's own template, so the reader is tested on
    // definitions DocxWriter had no part in.
    EXPECT_EQ(*paragraphs, expected);
}

} // namespace
