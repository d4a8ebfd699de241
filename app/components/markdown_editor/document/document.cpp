/*
 * Converts between a delta of inserts and a list of lines. fromDelta collects text runs or an
 * embed in a current line and closes it at each line break, whose attributes become those of the
 * line; toDelta writes the content first and then the break with these attributes. Lengths count
 * the break too, so they agree with offsets in the delta.
 */
#include "components/markdown_editor/document/document.h"

DeltaAttributes LineKey::only(const DeltaAttributes& attributes)
{
    auto lineAttributes = DeltaAttributes::object();
    if (!attributes.is_object())
        return lineAttributes;
    for (const auto& [key, value] : attributes.items()) {
        // Keys outside this list, such as inline ones on a line break, are dropped.
        for (const char* lineKey : {heading, block, indent, checked, align, direction, language}) {
            if (key == lineKey)
                lineAttributes[key] = value;
        }
    }
    return lineAttributes;
}

QString DocumentLine::blockKind() const
{
    const auto it = attributes.find(LineKey::block);
    return it != attributes.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

int DocumentLine::intAttribute(const char* key) const
{
    const auto it = attributes.find(key);
    // A missing or non-numeric value reads as 0, so callers cannot tell it from a stored 0.
    return it != attributes.end() && it->is_number() ? it->get<int>() : 0;
}

int DocumentLine::length() const
{
    // One for the embed and one for its line break.
    if (embed)
        return 2;
    int total = 1;
    for (const auto& run : runs)
        total += int(run.text.size());
    return total;
}

DeltaDocument::DeltaDocument()
    : m_lines(1)
{
}

DeltaDocument DeltaDocument::fromDelta(const Delta& delta)
{
    DeltaDocument document;
    document.m_lines.clear();
    DocumentLine current;
    bool open = false; // `current` holds something not yet ended by a line break
    const auto endLine = [&](const DeltaAttributes& attributes) {
        current.attributes = LineKey::only(attributes);
        document.m_lines.push_back(std::move(current));
        // The moved-from line is replaced by a fresh one, so no run or embed leaks into the next
        // line.
        current = DocumentLine();
        open = false;
    };
    for (const auto& op : delta.ops()) {
        if (!op.isInsert())
            continue;
        if (op.embed) {
            // Text or another embed still waiting is closed first, without line attributes, so the
            // embed gets a line to itself.
            if (open)
                endLine(DeltaAttributes::object());
            current.embed = op.embed;
            open = true;
            continue;
        }
        QStringView rest(op.text);
        while (!rest.isEmpty()) {
            const auto breakAt = rest.indexOf(u'\n');
            const auto piece = breakAt < 0 ? rest : rest.left(breakAt);
            if (!piece.isEmpty()) {
                // Text right after an embed with no break between them starts a new line.
                if (current.embed)
                    endLine(DeltaAttributes::object());
                auto& runs = current.runs;
                if (!runs.empty() && runs.back().attributes == op.attributes)
                    runs.back().text += piece;
                else
                    runs.push_back({piece.toString(), op.attributes});
                open = true;
            }
            if (breakAt < 0)
                break;
            // Runs for empty pieces too: "a\n\nb" gives "a", an empty line and, after the loop,
            // "b".
            endLine(op.attributes);
            rest = rest.mid(breakAt + 1);
        }
    }
    // Closes a last line that had no break. "a\n" and "a" both give one line, and an empty delta
    // gives one empty line.
    if (open || document.m_lines.empty())
        endLine(DeltaAttributes::object());
    return document;
}

Delta DeltaDocument::toDelta() const
{
    Delta delta;
    for (const auto& line : m_lines) {
        if (line.embed)
            delta.insert(*line.embed);
        for (const auto& run : line.runs)
            delta.insert(run.text, run.attributes);
        // The break carries the line attributes, which is where fromDelta looks for them.
        delta.insert(QStringLiteral("\n"), line.attributes);
    }
    return delta;
}

int DeltaDocument::length() const
{
    int total = 0;
    for (const auto& line : m_lines)
        total += line.length();
    return total;
}
