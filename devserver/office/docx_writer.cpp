/*
 * Builds a small .docx package: the paragraphs gathered by the add calls become word/document.xml,
 * a generated set of styles becomes word/styles.xml, and toBytes zips both with constant parts
 * that describe how they belong together. Paragraphs carry no formatting of their own and point to
 * a style by id. Both XML methods take their ids from styleIdOf, so the two must be given the same
 * prefix to fit each other.
 */
#include "devserver/office/docx_document.h"
#include "devserver/office/zip_package.h"

#include <QXmlStreamWriter>
#include <algorithm>

namespace devserver::office {

namespace {

constexpr auto kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The defaults type parts by extension, and the overrides name the three parts that need a more
// specific type. A part renamed or added in toBytes may need a change here. The text starts right
// behind the opening parenthesis because an XML declaration must be the very first thing in its
// part.
const char* const kContentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)";

// Readers find the main document and the core properties through these relations. The targets are
// relative to the package root and have to match the names used in toBytes.
const char* const kPackageRelations = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/></Relationships>)";

// This target is relative to the folder of document.xml, so "styles.xml" means word/styles.xml.
const char* const kDocumentRelations = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)";

// With the prefix "X", level 2 gives "XHeading2" and the title "XTitle". Body text has no id here,
// so callers must not ask for kBody.
QString styleIdOf(int level, const QString& prefix)
{
    if (level == DocxParagraph::kTitle)
        return prefix + QStringLiteral("Title");
    return prefix + QStringLiteral("Heading") + QString::number(level);
}

// Text with tabs and line breaks as Word's own elements.
void writeRuns(QXmlStreamWriter& xml, const QString& text)
{
    xml.writeStartElement(QStringLiteral("w:r"));
    QString pending;
    // Pending text has to be written before a tab or break to keep the order: "a\tb" becomes a w:t
    // with "a", a w:tab and a w:t with "b". The early return avoids empty w:t elements when two
    // separators meet.
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        xml.writeStartElement(QStringLiteral("w:t"));
        // Without this attribute Word may drop spaces at the start and end of the text.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(pending);
        xml.writeEndElement();
        pending.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            flush();
            xml.writeEmptyElement(QStringLiteral("w:tab"));
        } else if (c == QLatin1Char('\n')) {
            flush();
            xml.writeEmptyElement(QStringLiteral("w:br"));
        } else if (c.unicode() >= 0x20 || c == QLatin1Char('\r')) {
            pending += c; // other control characters cannot stand in XML
        }
    }
    // The text after the last separator has nothing behind it to trigger a flush.
    flush();
    xml.writeEndElement();
}

} // namespace

void DocxWriter::addHeading(int level, const QString& text)
{
    // Clamping turns 0 into 1 and 9 into 6, so a heading can never be stored as kBody (0) or
    // kTitle (-1).
    m_paragraphs.push_back({std::clamp(level, 1, 6), text});
}

QByteArray DocxWriter::documentXml(const std::vector<DocxParagraph>& paragraphs, const QString& styleIdPrefix)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // The declaration is attached to the next start element and binds the prefix `w` there. The
    // elements below are written with a literal "w:" in their names and depend on it.
    xml.writeNamespace(QString::fromLatin1(kWordNamespace), QStringLiteral("w"));
    xml.writeStartElement(QString::fromLatin1(kWordNamespace), QStringLiteral("document"));
    xml.writeStartElement(QStringLiteral("w:body"));
    for (const DocxParagraph& paragraph : paragraphs) {
        xml.writeStartElement(QStringLiteral("w:p"));
        // Body paragraphs get no properties, so they fall back on the default style, Normal.
        if (paragraph.level != DocxParagraph::kBody) {
            xml.writeStartElement(QStringLiteral("w:pPr"));
            xml.writeEmptyElement(QStringLiteral("w:pStyle"));
            // An attribute written after writeEmptyElement still belongs to that element, because
            // its tag stays open until the next element is written.
            xml.writeAttribute(QStringLiteral("w:val"), styleIdOf(paragraph.level, styleIdPrefix));
            xml.writeEndElement();
        }
        writeRuns(xml, paragraph.text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray DocxWriter::stylesXml(const QString& styleIdPrefix)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeNamespace(QString::fromLatin1(kWordNamespace), QStringLiteral("w"));
    xml.writeStartElement(QString::fromLatin1(kWordNamespace), QStringLiteral("styles"));
    // Writes one paragraph style. A negative outline level leaves w:outlineLvl out, and w:sz
    // counts half-points, so 44 means 22 pt. The children follow the order the WordprocessingML
    // schema prescribes: name, basedOn, qFormat, pPr, rPr.
    auto style = [&](const QString& id, const QString& name, int outlineLevel, int halfPoints) {
        xml.writeStartElement(QStringLiteral("w:style"));
        xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
        xml.writeAttribute(QStringLiteral("w:styleId"), id);
        xml.writeEmptyElement(QStringLiteral("w:name"));
        xml.writeAttribute(QStringLiteral("w:val"), name);
        xml.writeEmptyElement(QStringLiteral("w:basedOn"));
        xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("Normal"));
        xml.writeEmptyElement(QStringLiteral("w:qFormat"));
        xml.writeStartElement(QStringLiteral("w:pPr"));
        if (outlineLevel >= 0) {
            xml.writeEmptyElement(QStringLiteral("w:outlineLvl"));
            xml.writeAttribute(QStringLiteral("w:val"), QString::number(outlineLevel));
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("w:rPr"));
        xml.writeEmptyElement(QStringLiteral("w:b"));
        xml.writeEmptyElement(QStringLiteral("w:sz"));
        xml.writeAttribute(QStringLiteral("w:val"), QString::number(halfPoints));
        xml.writeEndElement();
        xml.writeEndElement();
    };
    // Normal is the default style and the base of the others. Its id takes no prefix, even when
    // one is given, because w:basedOn above names it literally.
    xml.writeStartElement(QStringLiteral("w:style"));
    xml.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
    xml.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("w:styleId"), QStringLiteral("Normal"));
    xml.writeEmptyElement(QStringLiteral("w:name"));
    xml.writeAttribute(QStringLiteral("w:val"), QStringLiteral("Normal"));
    xml.writeEndElement();
    // The title has no outline level, so DocxReader recognises it by its name; with a level it
    // would come back as a heading.
    style(styleIdOf(DocxParagraph::kTitle, styleIdPrefix), QStringLiteral("Title"), -1, 44);
    // Level 1 gets outline level 0 and 34 half-points (17 pt), level 6 gets 5 and 24 (12 pt). The
    // reader adds the 1 back to the outline level, so a heading returns with the level it was
    // written with.
    for (int level = 1; level <= 6; ++level)
        style(styleIdOf(level, styleIdPrefix), QStringLiteral("heading %1").arg(level), level - 1, 36 - 2 * level);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QByteArray DocxWriter::toBytes(const QString& documentTitle) const
{
    QByteArray core;
    {
        QXmlStreamWriter xml(&core);
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        // Declares `dc` for the title element, which Dublin Core defines; the root element belongs
        // to the core-properties namespace instead.
        xml.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
        xml.writeStartElement(QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"),
            QStringLiteral("coreProperties"));
        xml.writeTextElement(
            QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("title"), documentTitle);
        xml.writeEndElement();
        xml.writeEndDocument();
    }
    // The part names must agree with the content types and relations above. Document and styles
    // both use the empty prefix here, so each style id in a paragraph has its definition.
    return zipParts({{"[Content_Types].xml", QByteArray(kContentTypes)}, {"_rels/.rels", QByteArray(kPackageRelations)},
        {"word/_rels/document.xml.rels", QByteArray(kDocumentRelations)},
        {"word/document.xml", documentXml(m_paragraphs)}, {"word/styles.xml", stylesXml()},
        {"docProps/core.xml", core}});
}

} // namespace devserver::office
