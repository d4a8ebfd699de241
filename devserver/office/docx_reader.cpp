/*
 * Opens a .docx package and flattens word/document.xml into a list of paragraphs with levels. The
 * styles are read first into a map from style id to level, because a paragraph names only the id
 * of its style, and ids can differ between packages. Both passes stream through the XML and match
 * elements by local name, but attributes by their full name with the `w:` prefix. A missing or
 * malformed document gives nothing, while a missing styles part leaves the ids and the paragraphs'
 * own outline levels to go by.
 */
#include "devserver/office/docx_document.h"
#include "devserver/office/zip_package.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace devserver::office {

namespace {

using StyleLevels = QHash<QString, int>; // style id -> DocxParagraph level

int headingLevelOfName(const QString& name)
{
    static const QRegularExpression heading(
        QStringLiteral("^heading\\s*([1-9])$"), QRegularExpression::CaseInsensitiveOption);
    if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0)
        return DocxParagraph::kTitle;
    const auto match = heading.match(name.trimmed());
    // "heading 2" gives 2 and "heading 8" is capped at 6. The space is optional, so a style id
    // such as "Heading2" matches too, which readDocument relies on for ids it does not find in the
    // map.
    return match.hasMatch() ? std::min(match.captured(1).toInt(), 6) : DocxParagraph::kBody;
}

int levelOfOutline(const QString& value)
{
    bool ok = false;
    const int outline = value.toInt(&ok);
    // Outline levels count from zero: 0 becomes heading 1, 5 becomes 6, and 6 to 8 are capped at
    // 6. The value 9, which means body text in Word, gives kBody, as does anything that is not a
    // number.
    return ok && outline >= 0 && outline < 9 ? std::min(outline + 1, 6) : DocxParagraph::kBody;
}

// Heading levels by style id: the style's outline level, else its name ("heading 2", "Title").
StyleLevels readStyles(const QByteArray& styles)
{
    StyleLevels levels;
    QXmlStreamReader xml(styles);
    QString id;
    int byName = DocxParagraph::kBody;
    int byOutline = DocxParagraph::kBody;
    bool inStyle = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("style")) {
                inStyle = true;
                id = xml.attributes().value(QLatin1String("w:styleId")).toString();
                // Both levels are reset so that a style lacking a name or an outline level does
                // not inherit the previous style's.
                byName = byOutline = DocxParagraph::kBody;
            } else if (inStyle && name == QLatin1String("name")) {
                byName = headingLevelOfName(xml.attributes().value(QLatin1String("w:val")).toString());
            } else if (inStyle && name == QLatin1String("outlineLvl")) {
                byOutline = levelOfOutline(xml.attributes().value(QLatin1String("w:val")).toString());
            }
        } else if (xml.isEndElement() && name == QLatin1String("style")) {
            inStyle = false;
            // The choice waits for the end tag, when name and outline level have both been seen.
            // Titles pass the test below as well, since kTitle is -1 and only kBody, 0, is left
            // out.
            const int level = byOutline != DocxParagraph::kBody ? byOutline : byName;
            if (!id.isEmpty() && level != DocxParagraph::kBody)
                levels.insert(id, level);
        }
    }
    return levels;
}

std::optional<std::vector<DocxParagraph>> readDocument(const QByteArray& document, const StyleLevels& styles)
{
    std::vector<DocxParagraph> paragraphs;
    QXmlStreamReader xml(document);
    DocxParagraph current;
    int depth = 0; // nested paragraphs (text boxes) count as their outer one
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("p")) {
                // Only the outermost paragraph starts afresh; resetting for a nested one would
                // lose the outer text gathered so far.
                if (depth++ == 0)
                    current = {};
            } else if (depth > 0 && name == QLatin1String("pStyle")) {
                // The id is looked up in the map first; an id that is not there is itself read as
                // a name, so "Heading3" gives 3 even without a styles part.
                current.level = styles.value(xml.attributes().value(QLatin1String("w:val")).toString(),
                    headingLevelOfName(xml.attributes().value(QLatin1String("w:val")).toString()));
            } else if (depth > 0 && name == QLatin1String("outlineLvl")) {
                // Word places a paragraph's own outline level after its pStyle, so it overrides
                // the level taken from the style.
                current.level = levelOfOutline(xml.attributes().value(QLatin1String("w:val")).toString());
            } else if (depth > 0 && name == QLatin1String("t")) {
                inText = true;
            } else if (depth > 0 && name == QLatin1String("tab")) {
                current.text += QLatin1Char('\t');
            } else if (depth > 0 && (name == QLatin1String("br") || name == QLatin1String("cr"))) {
                current.text += QLatin1Char('\n');
            }
        } else if (xml.isCharacters() && inText) {
            // The reader may deliver one text in several pieces, so they are appended. `inText`
            // keeps out whitespace between elements and characters outside w:t.
            current.text += xml.text();
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("t"))
                inText = false;
            else if (name == QLatin1String("p") && --depth == 0)
                paragraphs.push_back(current);
        }
    }
    // An XML error also ends the loop, so it has to be told apart from a normal end; the
    // paragraphs read before it are discarded.
    if (xml.hasError())
        return std::nullopt;
    return paragraphs;
}

} // namespace

std::optional<std::vector<DocxParagraph>> DocxReader::read(const QByteArray& bytes)
{
    const auto package = ZipPackage::open(bytes);
    if (!package)
        return std::nullopt;
    const auto document = package->part("word/document.xml");
    if (!document)
        return std::nullopt;
    const auto styles = package->part("word/styles.xml");
    return readDocument(*document, styles ? readStyles(*styles) : StyleLevels());
}

} // namespace devserver::office
