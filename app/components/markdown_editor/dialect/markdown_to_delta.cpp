/*
 * Parses Markdown line by line into a Delta, from which a DeltaDocument is built. `Reader::read`
 * tests for a table first, then an image, and leaves other lines to `lineRules`, which handles
 * quotes, fences, list items, headings and plain text. Text outside code blocks goes through
 * `inlineRules`, which calls itself for nested styles and links. Line attributes travel on the
 * newline that ends the line, so the text is inserted before `endLine` is called. The fence state
 * lasts from line to line, which is why each conversion uses a fresh Reader.
 */
#include "components/markdown_editor/dialect/markdown_to_delta.h"

#include <QRegularExpression>

namespace {

// The dialect's expressions, compiled once.
struct Patterns {
    QRegularExpression tableRow{QStringLiteral(R"(^\|(.+)\|$)")};
    // Needs at least one dash per cell, with optional colons at either side, as in "| --- | :-:
    // |".
    QRegularExpression tableSeparator{QStringLiteral(R"(^\|(\s*:?-+:?\s*\|)+$)")};
    // Groups: 1 the label, 2 the source, 3 the width, 4 the height. The size part is optional, so
    // 3 and 4 may be uncaptured.
    QRegularExpression image{QStringLiteral(R"(!\[([^\]]*)\]\(([^)]+)\)(?:\{width=([\d.]+)px height=([\d.]+)px\})?)")};
    QRegularExpression quote{QStringLiteral(R"(^> *(.*))")};
    QRegularExpression fence{QStringLiteral(R"(^( *)```\s*(\S*))")};
    QRegularExpression ordered{QStringLiteral(R"(^( *)\d+[.)] +(.*))")};
    QRegularExpression bullet{QStringLiteral(R"(^( *)\* +(.*))")};
    QRegularExpression check{QStringLiteral(R"(^( *)- +\[( |x|X)\] +(.*))")};
    // The space after the marks is optional: "##Plan" is a level 2 heading just like "## Plan".
    QRegularExpression heading{QStringLiteral(R"(^(#+) *(.+))")};
    // Inside the character classes "\3\2", "\7\6" and "\10" are octal escapes (control
    // characters), not back-references: a run's last character is anything but a space.
    QRegularExpression styled{QStringLiteral(R"((([*_])(\*{2}|_{2})(?<italic_bold_text>.*?[^ \3\2])\3\2))"
                                             R"(|((\*{2}|_{2})([*_])(?<bold_italic_text>.*?[^ \7\6])\7\6))"
                                             R"(|(((\*{1,2})|(_{1,2}))(?<bold_or_italic_text>.*?[^ \10])\10))"
                                             R"(|(~~(?<strike_through_text>.+?)~~))"
                                             R"(|(`(?<inline_code_text>.+?)`))")};
    QRegularExpression link{QStringLiteral(R"(\[(.+?)\]\(([^)]+)\))")};
};

const Patterns& patterns()
{
    // Built on first use and then shared by all readers.
    static const Patterns compiled;
    return compiled;
}

DeltaAttributes with(const DeltaAttributes& base, const char* key, const Json& value)
{
    return mergeAttributes(base, {{key, value}});
}

// The pattern lets through text such as "1.2.3", which is no number; that gives the default side.
double sizeOrDefault(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : DocumentEmbed::kDefaultImageSide;
}

// Expects a row that matches `tableRow`: group 1 drops the outer pipes, so "| a | b |" splits into
// "a" and "b". Empty cells are kept, which preserves the column positions.
std::vector<QString> tableCells(const QString& trimmedRow)
{
    std::vector<QString> cells;
    for (const auto& cell : patterns().tableRow.match(trimmedRow).captured(1).split(u'|'))
        cells.push_back(cell.trimmed());
    return cells;
}

class Reader {
public:
    Delta read(const QString& markdown)
    {
        const auto lines = markdown.split(u'\n');
        for (qsizetype i = 0; i < lines.size();) {
            const auto trimmed = lines[i].trimmed();
            // A row of pipes alone is not a table; the separator has to follow directly. Otherwise
            // the line is read like any other.
            if (i + 1 < lines.size() && patterns().tableRow.match(trimmed).hasMatch()
                && patterns().tableSeparator.match(lines[i + 1].trimmed()).hasMatch()) {
                std::vector<std::vector<QString>> rows{tableCells(trimmed)};
                // Steps over the header and the separator. The separator is not stored, since the
                // writer produces its own.
                i += 2;
                while (i < lines.size() && patterns().tableRow.match(lines[i].trimmed()).hasMatch())
                    rows.push_back(tableCells(lines[i++].trimmed()));
                // The newline gives the embed a line of its own.
                m_out.insert(DocumentEmbed::table(rows)).insert(QStringLiteral("\n"));
                continue;
            }
            const auto image = patterns().image.match(lines[i]);
            if (image.hasMatch()) {
                const auto width
                    = image.hasCaptured(3) ? sizeOrDefault(image.captured(3)) : DocumentEmbed::kDefaultImageSide;
                const auto height
                    = image.hasCaptured(4) ? sizeOrDefault(image.captured(4)) : DocumentEmbed::kDefaultImageSide;
                m_out.insert(DocumentEmbed::image(image.captured(2), width, height)).insert(QStringLiteral("\n"));
            } else {
                lineRules(lines[i], DeltaAttributes::object());
            }
            ++i;
        }
        return m_out;
    }

private:
    void endLine(const DeltaAttributes& lineAttributes) { m_out.insert(QStringLiteral("\n"), lineAttributes); }

    void lineRules(const QString& line, const DeltaAttributes& inherited)
    {
        // A blank line at the very start is kept as an empty line. Once there is output, blank
        // lines outside code add nothing, so the "\n\n" that the writer puts after each block does
        // not come back as empty lines: "a\n\nb\n\n" yields two lines.
        if (line.isEmpty() && m_out.isEmpty()) {
            endLine(DeltaAttributes::object());
            return;
        }
        const bool hasBlock = inherited.contains(LineKey::block);
        if (!hasBlock) {
            const auto quote = patterns().quote.match(line);
            if (quote.hasMatch()) {
                // The rest of the line is read again with the quote attribute set. That attribute
                // rules out a second quote or a list item, but not a heading: "> # A" becomes a
                // quoted heading, while "> * a" stays quoted text with its asterisk.
                lineRules(quote.captured(1), with(inherited, LineKey::block, BlockKind::quote));
                return;
            }
        }
        // A fence line only flips the state and produces no output. The closing one also clears
        // the language, so it cannot leak into the next block.
        if (const auto fence = patterns().fence.match(line); fence.hasMatch()) {
            m_code = !m_code;
            m_language = m_code ? fence.captured(2) : QString();
            return;
        }
        // Code lines are inserted as they stand, without inline parsing, and blank ones are kept
        // because this comes before the empty-line test below.
        if (m_code) {
            m_out.insert(line);
            DeltaAttributes attributes{{LineKey::block, BlockKind::code}};
            if (!m_language.isEmpty())
                attributes[LineKey::language] = m_language.toStdString();
            endLine(attributes);
            return;
        }
        if (!hasBlock && listItem(line))
            return;
        const auto heading = patterns().heading.match(line);
        if (heading.hasMatch()) {
            inlineRules(heading.captured(2), DeltaAttributes::object());
            // The number of marks is the level: "### Plan" gives 3.
            endLine(with(inherited, LineKey::heading, int(heading.capturedLength(1))));
            return;
        }
        if (line.isEmpty())
            return;
        inlineRules(line, DeltaAttributes::object());
        endLine(inherited);
    }

    // Returns true when it has written the whole line, newline included; the caller must then
    // stop. On false nothing has been inserted.
    bool listItem(const QString& line)
    {
        if (const auto ordered = patterns().ordered.match(line); ordered.hasMatch()) {
            inlineRules(ordered.captured(2), DeltaAttributes::object());
            DeltaAttributes attributes{{LineKey::block, BlockKind::ordered}};
            // Two leading spaces make one level, rounded down: four give 2, while one gives 0 and
            // leaves the attribute out.
            if (const int indent = int(ordered.capturedLength(1)) / 2; indent > 0)
                attributes[LineKey::indent] = indent;
            endLine(attributes);
            return true;
        }
        if (const auto bullet = patterns().bullet.match(line); bullet.hasMatch()) {
            inlineRules(bullet.captured(2), DeltaAttributes::object());
            endLine({{LineKey::block, BlockKind::bullet}});
            return true;
        }
        if (const auto check = patterns().check.match(line); check.hasMatch()) {
            inlineRules(check.captured(3), DeltaAttributes::object());
            DeltaAttributes attributes{{LineKey::block, BlockKind::check}};
            // An unchecked item carries no attribute at all, which the writer reads as off.
            if (check.captured(2) != QLatin1String(" "))
                attributes[LineKey::checked] = true;
            endLine(attributes);
            return true;
        }
        return false;
    }

    void produce(const QString& text, const DeltaAttributes& style) { m_out.insert(text, style); }

    // Styled runs (nesting), then links in what follows the last run.
    void inlineRules(const QString& text, const DeltaAttributes& style)
    {
        // `position` is the start of the text not yet inserted and `searchFrom` the place where
        // the next search begins. They part only after a "[" that starts no link: the run behind
        // it is skipped by the search but still has to be inserted as text.
        qsizetype position = 0;
        qsizetype searchFrom = 0;
        // Inside inline code, markers are literal text, so no styles are searched for.
        if (!style.contains(InlineKey::code)) {
            for (auto match = patterns().styled.match(text, searchFrom); match.hasMatch();
                 match = patterns().styled.match(text, searchFrom)) {
                const auto start = match.capturedStart();
                if (start > 0 && text[start - 1] == u'[') {
                    // A styled run inside a link's text: the link wins.
                    produce(text.mid(position, start - 1 - position), style);
                    position = start - 1;
                    const auto link = patterns().link.match(text, position);
                    if (link.hasMatch()) {
                        // The search may find a link further on than the bracket, so the text in
                        // between is inserted first.
                        produce(text.mid(position, link.capturedStart() - position), style);
                        // The label is parsed with the link added to the style: in "[**a**](b)"
                        // the text "a" ends up bold and linked to "b".
                        inlineRules(link.captured(1), with(style, InlineKey::link, link.captured(2).toStdString()));
                        position = link.capturedEnd();
                        searchFrom = position;
                    } else {
                        searchFrom = match.capturedEnd();
                    }
                    continue;
                }
                produce(text.mid(position, start - position), style);
                // The inner text is shorter than the match because its markers are gone, so the
                // recursion ends. "~~**a**~~" passes strike down first, then adds bold.
                inlineRules(runText(match), mergeAttributes(style, markerStyle(match)));
                position = searchFrom = match.capturedEnd();
            }
        }
        const auto rest = text.mid(position);
        qsizetype done = 0;
        for (auto links = patterns().link.globalMatch(rest); links.hasNext();) {
            const auto link = links.next();
            produce(rest.mid(done, link.capturedStart() - done), style);
            inlineRules(link.captured(1), with(style, InlineKey::link, link.captured(2).toStdString()));
            done = link.capturedEnd();
        }
        // Whatever follows the last link, or the entire remainder if there was none.
        produce(rest.mid(done), style);
    }

    static QString runText(const QRegularExpressionMatch& match)
    {
        // The alternatives exclude one another, so only one of these groups can have captured.
        for (const char* name : {"italic_bold_text", "bold_italic_text", "bold_or_italic_text", "strike_through_text",
                 "inline_code_text"}) {
            if (match.hasCaptured(QLatin1String(name)))
                return match.captured(QLatin1String(name));
        }
        return {};
    }

    static DeltaAttributes markerStyle(const QRegularExpressionMatch& match)
    {
        if (match.hasCaptured(QStringLiteral("italic_bold_text"))
            || match.hasCaptured(QStringLiteral("bold_italic_text")))
            return {{InlineKey::bold, true}, {InlineKey::italic, true}};
        if (match.hasCaptured(QStringLiteral("bold_or_italic_text")))
            return match.capturedLength(10) == 2 ? DeltaAttributes{{InlineKey::bold, true}}
                                                 : DeltaAttributes{{InlineKey::italic, true}};
        if (match.hasCaptured(QStringLiteral("strike_through_text")))
            return {{InlineKey::strike, true}};
        return {{InlineKey::code, true}};
    }

    Delta m_out;
    bool m_code = false;
    QString m_language; // of the open fence
};

} // namespace

Delta MarkdownToDelta::convert(const QString& markdown)
{
    // Goes through the document, so both entry points share one reading path.
    return convertToDocument(markdown).toDelta();
}

DeltaDocument MarkdownToDelta::convertToDocument(const QString& markdown)
{
    return DeltaDocument::fromDelta(Reader().read(markdown));
}
