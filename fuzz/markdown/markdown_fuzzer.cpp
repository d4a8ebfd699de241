// Feeds any text to the Markdown readers: the editor's dialect converters (Markdown to delta and
// back) and the text preview's document builder (md4c blocks into a QTextDocument). A converter's
// output converts again without growing. The dialect has no escapes, so markers in text may pair
// up differently on the next pass (text may shrink), and a text that holds a fence marker "```"
// flips code blocks on every pass: such documents are left out of the check (docs/security.md).
// Building a document again over the same document replaces what was there.
#include "components/markdown_editor/dialect/delta_to_markdown.h"
#include "components/markdown_editor/dialect/markdown_to_delta.h"
#include "components/text_preview/markdown_document_builder.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

QString roundTrip(const QString& markdown)
{
    return DeltaToMarkdown::convert(MarkdownToDelta::convert(markdown));
}

[[noreturn]] void failMarkdown(const char* problem, const QString& first, const QString& second)
{
    std::fprintf(
        stderr, "%s:\n--- first\n%s\n--- second\n%s\n", problem, qUtf8Printable(first), qUtf8Printable(second));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text layout needs the application object (offscreen: no display).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString markdown = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString once = roundTrip(markdown);
    if (!once.contains(QStringLiteral("```"))) {
        const QString twice = roundTrip(once);
        if (twice.size() > once.size())
            failMarkdown("The dialect's own Markdown grows when converted again", once, twice);
    }

    QTextDocument document;
    MarkdownDocumentBuilder::build(&document, markdown, MarkdownStyle());
    const QString built = document.toPlainText();
    MarkdownDocumentBuilder::build(&document, markdown, MarkdownStyle());
    if (document.toPlainText() != built)
        failMarkdown("Building again over a document does not replace it", built, document.toPlainText());
    return 0;
}
