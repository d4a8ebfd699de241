// A Word document as the stand-in server converts it: a list of paragraphs, each the title, a
// heading of level 1 to 6 or body text. DocxWriter writes a real .docx package of them; DocxReader
// reads one back (heading levels from the package's styles).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace devserver::office {

struct DocxParagraph {
    static constexpr int kTitle = -1;
    static constexpr int kBody = 0;

    int level = kBody; // kTitle, kBody or a heading level 1..6
    QString text;

    bool operator==(const DocxParagraph&) const = default;
};

class DocxWriter {
public:
    void addTitle(const QString& text) { m_paragraphs.push_back({DocxParagraph::kTitle, text}); }
    void addHeading(int level, const QString& text);
    void addParagraph(const QString& text) { m_paragraphs.push_back({DocxParagraph::kBody, text}); }
    // [Content_Types].xml, _rels/.rels, word/document.xml, word/styles.xml, docProps/core.xml.
    QByteArray toBytes(const QString& documentTitle = {}) const;

    // The two XML parts on their own (tests zip them by hand with other style ids).
    static QByteArray documentXml(const std::vector<DocxParagraph>& paragraphs, const QString& styleIdPrefix = {});
    static QByteArray stylesXml(const QString& styleIdPrefix = {});

private:
    std::vector<DocxParagraph> m_paragraphs;
};

class DocxReader {
public:
    // The paragraphs in order; nothing when `bytes` is no readable .docx package.
    static std::optional<std::vector<DocxParagraph>> read(const QByteArray& bytes);
};

} // namespace devserver::office
