/*
 * Builds minimal Office Open XML packages in memory from plain text or a grid of strings. Both
 * builders follow the same path: the input is escaped and wrapped into the XML of the main
 * content, which is then zipped with the content types and relationships a reader needs to find
 * it. Nothing is kept between calls.
 */
#include "devserver/demo/office_files.h"

#include "devserver/office/zip_package.h"

#include <QString>

namespace devserver::demo {

namespace {

// Turns <, >, & and double quotes into entities that XML also predefines, so "a<b" becomes
// "a&lt;b" and cannot break the markup around it.
std::string xmlEscaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

const char* const kPackageRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="%1"/></Relationships>)";

// Fills the %1 of the template with the main part's path, which is relative to the package root
// and so has no leading slash. It must be the name of a part in the same zip.
QByteArray packageRels(const char* target)
{
    return QString::fromLatin1(kPackageRels).arg(QLatin1String(target)).toUtf8();
}

} // namespace

QByteArray demoDocx(const std::string& text)
{
    std::string body;
    // Empty lines are kept as empty paragraphs: "a", a blank line and "b" give three. The preserve
    // attribute keeps leading and trailing spaces, such as a list's indent, which Word may
    // otherwise drop.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n')))
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + xmlEscaped(line.toStdString()) + "</w:t></w:r></w:p>";
    // The document's path appears three times, as content type override, relationship target and
    // part name. Change them together, or the package no longer opens.
    return office::zipParts({
        {"[Content_Types].xml",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {"_rels/.rels", packageRels("word/document.xml")},
        {"word/document.xml",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
                + QByteArray::fromStdString(body) + "</w:body></w:document>"},
    });
}

QByteArray demoXlsx(const std::vector<std::vector<std::string>>& rows)
{
    std::string sheet;
    for (size_t r = 0; r < rows.size(); ++r) {
        sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
        // The column is a single letter, so cells after the 26th (Z) are left out. Rows may differ
        // in length: {{"a","b"},{"c"}} fills A1, B1 and A2. Inline strings hold the text in the
        // cell itself, which spares a shared strings part, and numbers stay text.
        for (size_t c = 0; c < rows[r].size() && c < 26; ++c)
            sheet += "<c r=\"" + std::string(1, char('A' + c)) + std::to_string(r + 1) + "\" t=\"inlineStr\"><is><t>"
                + xmlEscaped(rows[r][c]) + "</t></is></c>";
        sheet += "</row>";
    }
    // A reader goes from the package relationship to the workbook, then by rId1 through the
    // workbook's own relationships to the sheet. That last target is relative to xl/, unlike the
    // part names.
    return office::zipParts({
        {"[Content_Types].xml",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
        {"_rels/.rels", packageRels("xl/workbook.xml")},
        {"xl/workbook.xml",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                + QByteArray::fromStdString(sheet) + "</sheetData></worksheet>"},
    });
}

} // namespace devserver::demo
