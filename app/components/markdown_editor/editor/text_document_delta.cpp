/*
 * Walks the blocks and fragments of a QTextDocument to build a delta, and steps a cursor through a
 * delta's operations to edit the document. TextFormats translates the attributes and embeds in
 * both directions; the code here splits attribute sets into line keys, which go to blocks, and
 * inline keys, which go to text. replace() is built on apply(), and apply() hands retained ranges
 * with attributes to format(). End positions are clamped to characterCount() - 1, the last place a
 * cursor can stand.
 */
#include "components/markdown_editor/editor/text_document_delta.h"

#include "components/markdown_editor/editor/text_formats.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

constexpr QChar kObjectCharacter = QChar::ObjectReplacementCharacter;

bool isLineKey(const std::string& key)
{
    // Passes a one-key object through LineKey::only and looks whether the key survives, so no
    // second list of line keys has to be kept here.
    return !LineKey::only({{key, true}}).empty();
}

// An insert can carry text and line breaks under one attribute set; without this filter the line
// keys would be stored with the characters as inline attributes.
DeltaAttributes inlineOnly(const DeltaAttributes& attributes)
{
    auto result = DeltaAttributes::object();
    for (const auto& [key, value] : attributes.items()) {
        if (!isLineKey(key))
            result[key] = value;
    }
    return result;
}

// Applies attribute changes: set each key, remove those given as null.
DeltaAttributes changed(DeltaAttributes base, const DeltaAttributes& change)
{
    // For example, {a: 1, b: 2} changed by {a: null, c: 3} gives {b: 2, c: 3}; removing an absent
    // key does nothing.
    for (const auto& [key, value] : change.items()) {
        if (value.is_null())
            base.erase(key);
        else
            base[key] = value;
    }
    return base;
}

void insertText(QTextCursor& cursor, const QString& text, const DeltaAttributes& attributes)
{
    // Read once, before a break splits the line: pieces are inserted with the old line's look, and
    // setLineAttributes restyles each line that a break ends.
    const auto lineAttributes = TextFormats::lineAttributes(cursor.block());
    qsizetype start = 0;
    // "ab\ncd" inserts "ab", splits the block, then inserts "cd" in front of what followed the
    // cursor. The <= covers text ending in a break: start then equals the size, the last piece is
    // empty and the loop stops.
    while (start <= text.size()) {
        const auto lineBreak = text.indexOf(u'\n', start);
        const auto piece = text.mid(start, (lineBreak < 0 ? text.size() : lineBreak) - start);
        if (!piece.isEmpty())
            cursor.insertText(piece, TextFormats::charFormat(inlineOnly(attributes), lineAttributes));
        if (lineBreak < 0)
            break;
        // The new line break ends the current line; the text after it keeps the old line's look.
        const auto ended = cursor.block();
        cursor.insertBlock(ended.blockFormat(), ended.charFormat());
        // Splitting a list item must leave both halves in the list, so the new block is added
        // unless it is already a member.
        if (auto* list = ended.textList(); list && !cursor.block().textList())
            list->add(cursor.block());
        // In a delta a line's attributes sit on its break, so the inserted break's line keys go to
        // the line it ends, not to the one after it.
        TextFormats::setLineAttributes(ended, LineKey::only(attributes));
        start = lineBreak + 1;
    }
}

} // namespace

namespace TextDocumentDelta {

DeltaDocument read(const QTextDocument& document)
{
    Delta delta;
    for (auto block = document.begin(); block.isValid(); block = block.next()) {
        const auto lineAttributes = TextFormats::lineAttributes(block);
        bool pendingText = false; // text on the line since the last embed
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const auto fragment = it.fragment();
            const auto format = fragment.charFormat();
            if (const auto embed = TextFormats::embed(format)) {
                // An embed always has a line of its own.
                if (pendingText)
                    delta.insert(QStringLiteral("\n"));
                // Neighbouring embeds with equal formats form one fragment, so a fragment of
                // length 2 stands for two embeds, each written with its own break.
                for (int i = 0; i < fragment.length(); ++i)
                    delta.insert(*embed).insert(QStringLiteral("\n"));
                pendingText = false;
                continue;
            }
            auto text = fragment.text();
            text.remove(kObjectCharacter);
            delta.insert(text, TextFormats::inlineAttributes(format));
            pendingText = pendingText || !text.isEmpty();
        }
        // A block ending in an embed already got its break in the loop; a second one would add an
        // empty line. An empty block without embeds still gets its break here.
        if (pendingText || !TextFormats::holdsEmbed(block))
            delta.insert(QStringLiteral("\n"), lineAttributes);
    }
    return DeltaDocument::fromDelta(delta);
}

void apply(QTextDocument& document, const Delta& change)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Position in the document as changed so far: retain and insert move it on, while delete
    // leaves it, because the following text moves up to it.
    int position = 0;
    for (const auto& op : change.ops()) {
        switch (op.kind) {
        case DeltaOp::Kind::Retain:
            if (!op.attributes.empty())
                format(document, position, op.count, op.attributes);
            position += op.count;
            break;
        case DeltaOp::Kind::Delete:
            cursor.setPosition(position);
            cursor.setPosition(std::min(position + op.count, document.characterCount() - 1), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case DeltaOp::Kind::Insert:
            cursor.setPosition(std::min(position, document.characterCount() - 1));
            if (op.embed)
                cursor.insertText(QString(kObjectCharacter), TextFormats::embedFormat(*op.embed));
            else
                insertText(cursor, op.text, op.attributes);
            position = cursor.position();
            break;
        }
    }
    cursor.endEditBlock();
}

void replace(QTextDocument& document, const Delta& content)
{
    document.clear();
    const auto lines = DeltaDocument::fromDelta(content).toDelta();
    const int length = lines.length();
    // A cleared document already has one empty block, which serves as the last line. So the final
    // break is left out and its attributes are set on that block: "a\nb\n" has length 4, and
    // applying the first 3 units gives the blocks "a" and "b".
    apply(document, lines.slice(0, length - 1));
    TextFormats::setLineAttributes(document.lastBlock(), lines.ops().back().attributes);
    // Laid out afresh: a view showing the document kept the old layout of a block that the new
    // content reused (a one-paragraph note was drawn empty until the next keystroke).
    document.markContentsDirty(0, document.characterCount());
}

void format(QTextDocument& document, int from, int length, const DeltaAttributes& attributes)
{
    auto inlineChange = DeltaAttributes::object();
    auto lineChange = DeltaAttributes::object();
    for (const auto& [key, value] : attributes.items())
        (isLineKey(key) ? lineChange : inlineChange)[key] = value;
    const int end = std::min(from + length, document.characterCount() - 1);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (!inlineChange.empty()) {
        for (auto block = document.findBlock(from); block.isValid() && block.position() < end; block = block.next()) {
            const auto lineAttributes = TextFormats::lineAttributes(block);
            // Ranges and formats are collected before any is applied, since setCharFormat can
            // split or merge the fragments the iterator is walking over.
            std::vector<std::pair<int, int>> ranges;
            std::vector<DeltaAttributes> formats;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const auto fragment = it.fragment();
                const int start = std::max(from, fragment.position());
                const int stop = std::min(end, fragment.position() + fragment.length());
                // Embeds are passed over, because a text format would replace the object type and
                // data that make the character an embed.
                if (start >= stop || TextFormats::embed(fragment.charFormat()))
                    continue;
                ranges.emplace_back(start, stop);
                formats.push_back(changed(TextFormats::inlineAttributes(fragment.charFormat()), inlineChange));
            }
            for (size_t i = 0; i < ranges.size(); ++i) {
                cursor.setPosition(ranges[i].first);
                cursor.setPosition(ranges[i].second, QTextCursor::KeepAnchor);
                cursor.setCharFormat(TextFormats::charFormat(formats[i], lineAttributes));
            }
        }
    }
    if (!lineChange.empty()) {
        // The range end is exclusive: from 0 with length 5, the last touched position is 4, so a
        // block starting at 5 is left alone. With length 0 the maximum falls back to from, and the
        // caret's line is still formatted.
        const int lastTouched = std::max(from, std::min(from + length, document.characterCount()) - 1);
        for (auto block = document.findBlock(from); block.isValid() && block.position() <= lastTouched;
             block = block.next())
            TextFormats::setLineAttributes(block, changed(TextFormats::lineAttributes(block), lineChange));
    }
    cursor.endEditBlock();
}

} // namespace TextDocumentDelta
