/*
 * Turns a document into Markdown text in one pass, appending to a single output string. `write`
 * gathers neighbouring lines of the same block kind and passes them to `writeBlock`, which adds
 * line breaks, indents, numbers and check boxes; other lines go straight to `writeLine`. That
 * method adds heading and block markers, then `writeRuns` places the inline markers by comparing
 * each run's attributes with those of the run before it. `m_openBlock` remembers the open block
 * between lines, so every block must end with the empty line that `writeBlock` sends.
 */
#include "components/markdown_editor/dialect/delta_to_markdown.h"

#include <QLocale>
#include <map>

namespace {

QString str(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

QString openMarker(const std::string& key, const Json&)
{
    if (key == InlineKey::bold)
        return QStringLiteral("**");
    if (key == InlineKey::italic)
        return QStringLiteral("_");
    if (key == InlineKey::code)
        return QStringLiteral("`");
    if (key == InlineKey::strike)
        return QStringLiteral("~~");
    if (key == InlineKey::link)
        return QStringLiteral("[");
    return {}; // underline and colours have no Markdown
}

QString closeMarker(const std::string& key, const Json& value)
{
    // A link opens with "[" and its target is known only from the attribute value, so it is
    // written here. The other markers are the same on both sides.
    if (key == InlineKey::link)
        return QStringLiteral("](") + str(value) + u')';
    return openMarker(key, value);
}

// The value has to match as well as the key: two adjacent links with different targets must close
// and reopen.
bool carries(const DeltaAttributes& style, const std::string& key, const Json& value)
{
    const auto it = style.find(key);
    return it != style.end() && *it == value;
}

// For an ordered item this is only the ". " part, as writeBlock has already written the number.
// Code and check lines get nothing here because their markers are written elsewhere.
QString blockMarker(const QString& kind)
{
    if (kind == QLatin1String(BlockKind::quote))
        return QStringLiteral("> ");
    if (kind == QLatin1String(BlockKind::bullet))
        return QStringLiteral("* ");
    if (kind == QLatin1String(BlockKind::ordered))
        return QStringLiteral(". ");
    return {};
}

QString codeLanguage(const DocumentLine& line)
{
    const auto language = line.attributes.find(LineKey::language);
    return language != line.attributes.end() && language->is_string()
        ? QString::fromStdString(language->get<std::string>())
        : QString();
}

class Writer {
public:
    QString write(const DeltaDocument& document)
    {
        const auto& lines = document.lines();
        // The index moves inside the body: by one for a line standing alone, or to the end of a
        // whole block.
        for (size_t i = 0; i < lines.size();) {
            const auto kind = lines[i].blockKind();
            if (lines[i].embed || kind.isEmpty()) {
                writeLine(lines[i++]);
            } else {
                size_t end = i + 1;
                // A code block ends where the language changes (two fences of an answer).
                while (end < lines.size() && !lines[end].embed && lines[end].blockKind() == kind
                    && codeLanguage(lines[end]) == codeLanguage(lines[i]))
                    ++end;
                writeBlock(lines, i, end);
                i = end;
            }
            m_out += QStringLiteral("\n\n");
        }
        return m_out;
    }

private:
    void writeBlock(const std::vector<DocumentLine>& lines, size_t begin, size_t end)
    {
        // A level keeps counting after a deeper one interrupts it: indents 0, 1, 1, 0 are numbered
        // 1, 1, 2, 2.
        std::map<int, int> counters; // one numbering per indent level
        for (size_t i = begin; i < end; ++i) {
            const auto& line = lines[i];
            if (i > begin)
                m_out += u'\n';
            const int indent = line.intAttribute(LineKey::indent);
            // Two spaces per level, the same step by which MarkdownToDelta divides the leading
            // spaces of ordered items.
            if (indent > 0)
                m_out += QString(indent * 2, u' ');
            const auto kind = line.blockKind();
            if (kind == QLatin1String(BlockKind::ordered))
                m_out += QString::number(++counters[indent]);
            if (kind == QLatin1String(BlockKind::check)) {
                const auto checked = line.attributes.find(LineKey::checked);
                const bool on = checked != line.attributes.end() && checked->is_boolean() && checked->get<bool>();
                m_out += on ? QStringLiteral("- [X] ") : QStringLiteral("- [ ] ");
            }
            writeLine(line);
        }
        // Without this line the closing fence would be missing and the next block of the same kind
        // would look like a continuation.
        writeLine(DocumentLine()); // closes an open code block
    }

    void writeLine(const DocumentLine& line)
    {
        if (line.embed) {
            writeEmbed(*line.embed);
            return;
        }
        const auto kind = line.blockKind();
        for (const auto& [key, value] : line.attributes.items()) {
            if (key == LineKey::heading && value.is_number())
                m_out += QString(value.get<int>(), u'#') + u' ';
            if (key != LineKey::block)
                continue;
            // The first line of a code block writes the fence and later ones write no marker,
            // while quotes and lists repeat theirs on each line. Code lines "a" and "b" in cpp
            // become "```cpp", "a", "b" and, from the closing line, "```".
            if (kind != m_openBlock) {
                m_out += kind == QLatin1String(BlockKind::code)
                    ? QString(QStringLiteral("```") + codeLanguage(line) + QLatin1Char('\n'))
                    : blockMarker(kind);
                m_openBlock = kind;
            } else if (kind != QLatin1String(BlockKind::code)) {
                m_out += blockMarker(kind);
            }
        }
        writeRuns(line.runs);
        if (m_openBlock != kind) {
            if (m_openBlock == QLatin1String(BlockKind::code))
                m_out += QStringLiteral("\n```");
            m_openBlock.clear();
        }
    }

    void writeRuns(const std::vector<TextRun>& runs)
    {
        // The first run is compared with no attributes, so all its markers open.
        DeltaAttributes previous = DeltaAttributes::object();
        for (const auto& run : runs) {
            writeRun(previous, run);
            previous = run.attributes;
        }
        // An empty run carries no attributes, which closes whatever the last run left open.
        writeRun(previous, TextRun());
    }

    void writeRun(const DeltaAttributes& previous, const TextRun& run)
    {
        // Whitespace at the end of the output is lifted off and put back after the closing
        // markers, because the reader's bold and italic patterns reject a space just before the
        // closing marker. Bold "a " followed by plain "b" gives "**a** b".
        qsizetype keep = m_out.size();
        while (keep > 0 && m_out[keep - 1].isSpace())
            --keep;
        const QString trailing = m_out.mid(keep);
        m_out.truncate(keep);
        std::vector<std::pair<std::string, Json>> open;
        for (const auto& [key, value] : previous.items())
            open.emplace_back(key, value);
        // Closing in the reverse of the attributes' iteration order nests the markers: what opened
        // last closes first.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!carries(run.attributes, it->first, it->second))
                m_out += closeMarker(it->first, it->second);
        }
        m_out += trailing;
        qsizetype lead = 0;
        // Leading whitespace goes before the opening markers, so bold " a" becomes " **a**". Each
        // such character is written as a plain space, tabs included.
        while (lead < run.text.size() && run.text[lead].isSpace())
            ++lead;
        m_out += QString(lead, u' ');
        for (const auto& [key, value] : run.attributes.items()) {
            if (!carries(previous, key, value))
                m_out += openMarker(key, value);
        }
        m_out += run.text.mid(lead);
    }

    void writeEmbed(const DocumentEmbed& embed)
    {
        if (embed.type == QLatin1String("table")) {
            const auto rows = embed.tableRows();
            if (rows.empty())
                return;
            const auto writeRow = [this](const std::vector<QString>& row) {
                m_out += u'|';
                for (const auto& cell : row)
                    m_out += u' ' + cell + QStringLiteral(" |");
            };
            writeRow(rows.front());
            m_out += QStringLiteral("\n|");
            // One "---" for each header cell: a header of A and B gives "| A | B |" and then "|
            // --- | --- |".
            for (size_t i = 0; i < rows.front().size(); ++i)
                m_out += QStringLiteral(" --- |");
            m_out += u'\n';
            for (size_t i = 1; i < rows.size(); ++i) {
                writeRow(rows[i]);
                m_out += u'\n';
            }
        } else if (embed.type == QLatin1String("image")) {
            const auto source = str(embed.data.value("source", Json()));
            if (source.isEmpty())
                return;
            // A side that is absent or not a number falls back to the default, so the size group
            // is always complete.
            const auto side = [&embed](const char* key) {
                const auto it = embed.data.find(key);
                return it != embed.data.end() && it->is_number() ? it->get<double>() : DocumentEmbed::kDefaultImageSide;
            };
            m_out += QStringLiteral("![图片](") + source + QStringLiteral("){width=")
                + DeltaToMarkdown::formatReal(side("width")) + QStringLiteral("px height=")
                + DeltaToMarkdown::formatReal(side("height")) + QStringLiteral("px}\n");
        }
    }

    QString m_out;
    QString m_openBlock;
};

} // namespace

QString DeltaToMarkdown::convertFromDocument(const DeltaDocument& document)
{
    return Writer().write(document);
}

QString DeltaToMarkdown::convert(const Delta& operations)
{
    return convertFromDocument(DeltaDocument::fromDelta(operations));
}

QString DeltaToMarkdown::formatReal(double value)
{
    // The shortest digits that read back as the same double.
    auto text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // The letters 'n' and 'i' catch "nan" and "inf", which must not get a decimal.
    if (!text.contains(u'.') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}
