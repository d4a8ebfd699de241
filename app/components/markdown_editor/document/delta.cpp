/*
 * Builds, cuts, compares and serialises lists of insert, retain and delete operations. The
 * building methods all end in push, which joins an operation to the one before it where it can, so
 * a delta stays short however many small calls made it. slice and length walk the inserts only,
 * counting text by its size and an embed as one, so their offsets are positions in a document
 * delta. Embeds travel as a type plus a JSON data map, which the table and image helpers fill and
 * tableRows reads back.
 */
#include "components/markdown_editor/document/delta.h"

namespace {
bool sameOp(const DeltaOp& a, const DeltaOp& b)
{
    return a.kind == b.kind && a.text == b.text && a.embed == b.embed && a.count == b.count
        && a.attributes == b.attributes;
}
} // namespace

DocumentEmbed DocumentEmbed::table(const std::vector<std::vector<QString>>& rows)
{
    auto list = Json::array();
    for (const auto& row : rows) {
        auto cells = Json::array();
        for (const auto& cell : row)
            cells.push_back(cell.toStdString());
        list.push_back(std::move(cells));
    }
    return {"table", {{"table", std::move(list)}}};
}

DocumentEmbed DocumentEmbed::image(const QString& source, double width, double height)
{
    return {"image", {{"source", source.toStdString()}, {"width", width}, {"height", height}}};
}

std::vector<std::vector<QString>> DocumentEmbed::tableRows() const
{
    std::vector<std::vector<QString>> rows;
    const auto it = data.find("table");
    if (it == data.end() || !it->is_array())
        return rows;
    for (const auto& row : *it) {
        std::vector<QString> cells;
        // A row that is not an array still adds an empty row, so row numbers stay aligned with the
        // data: [["a", 1], 5] reads as one row "a", "1" and one row without cells.
        if (row.is_array()) {
            for (const auto& cell : row)
                cells.push_back(QString::fromStdString(cell.is_string() ? cell.get<std::string>() : cell.dump()));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

Json DocumentEmbed::toJson() const
{
    // Works on a copy, and the two markers are written last, so they replace data entries of the
    // same name.
    auto json = data;
    json["_type"] = type.toStdString();
    json["_inline"] = false;
    return json;
}

int DeltaOp::length() const
{
    if (kind != Kind::Insert)
        return count;
    // An embed counts as one because it takes a single object character in the text document; text
    // counts in UTF-16 units, as QString does.
    return embed ? 1 : int(text.size());
}

Delta& Delta::insert(const QString& text, const DeltaAttributes& attributes)
{
    // Empty text adds nothing, so an insert made here always covers at least one character.
    if (!text.isEmpty())
        push({DeltaOp::Kind::Insert, text, std::nullopt, 0, attributes});
    return *this;
}

Delta& Delta::insert(const DocumentEmbed& embed, const DeltaAttributes& attributes)
{
    push({DeltaOp::Kind::Insert, {}, embed, 0, attributes});
    return *this;
}

Delta& Delta::retain(int count, const DeltaAttributes& attributes)
{
    // Zero and negative counts are dropped, so a caller can pass a computed offset as it is, for
    // example retain(0) for a change at the start of the document.
    if (count > 0)
        push({DeltaOp::Kind::Retain, {}, std::nullopt, count, attributes});
    return *this;
}

Delta& Delta::remove(int count)
{
    if (count > 0)
        push({DeltaOp::Kind::Delete, {}, std::nullopt, count, DeltaAttributes::object()});
    return *this;
}

Delta& Delta::append(const Delta& other)
{
    // Going through push lets the seam close: "ab" followed by "c" with equal attributes becomes
    // the single insert "abc".
    for (const auto& op : other.m_ops)
        push(op);
    return *this;
}

void Delta::push(DeltaOp op)
{
    if (!m_ops.empty()) {
        auto& last = m_ops.back();
        const bool sameAttributes = last.attributes == op.attributes;
        if (last.kind == op.kind && sameAttributes) {
            // Only text joins text. An embed next to another insert stays an operation of its own,
            // since one operation holds at most one embed.
            if (op.kind == DeltaOp::Kind::Insert && !last.embed && !op.embed) {
                last.text += op.text;
                return;
            }
            // Counts of the same kind add up: retain 3 and then retain 2 with equal attributes
            // become retain 5.
            if (op.kind != DeltaOp::Kind::Insert) {
                last.count += op.count;
                return;
            }
        }
    }
    m_ops.push_back(std::move(op));
}

Delta Delta::slice(int from, int to) const
{
    Delta out;
    int position = 0;
    for (const auto& op : m_ops) {
        // Retains and deletes do not move the position, as they hold no document content.
        if (!op.isInsert())
            continue;
        const int length = op.length();
        // The overlap of the operation with the range. For "abc", an embed and "de", slice(1, 5)
        // takes "bc" (offsets 1 to 3), the embed (3 to 4) and "d" (4 to 5).
        const int start = std::max(from, position);
        const int end = std::min(to, position + length);
        if (start < end) {
            if (op.embed)
                out.insert(*op.embed, op.attributes);
            else
                out.insert(op.text.mid(start - position, end - start), op.attributes);
        }
        position += length;
        if (position >= to)
            break;
    }
    return out;
}

int Delta::length() const
{
    int total = 0;
    for (const auto& op : m_ops) {
        if (op.isInsert())
            total += op.length();
    }
    return total;
}

Json Delta::toJson() const
{
    auto list = Json::array();
    for (const auto& op : m_ops) {
        Json json;
        switch (op.kind) {
        case DeltaOp::Kind::Insert:
            json["insert"] = op.embed ? op.embed->toJson() : Json(op.text.toStdString());
            break;
        case DeltaOp::Kind::Retain:
            json["retain"] = op.count;
            break;
        case DeltaOp::Kind::Delete:
            json["delete"] = op.count;
            break;
        }
        // The key is left out when there are no attributes, which keeps plain operations down to a
        // single entry.
        if (!op.attributes.empty())
            json["attributes"] = op.attributes;
        list.push_back(std::move(json));
    }
    return list;
}

bool Delta::operator==(const Delta& other) const
{
    // With both end iterators given, lists of different size compare unequal instead of being read
    // past the end.
    return std::equal(m_ops.begin(), m_ops.end(), other.m_ops.begin(), other.m_ops.end(), sameOp);
}

DeltaAttributes mergeAttributes(DeltaAttributes base, const DeltaAttributes& extra)
{
    // A base that is not an object, such as a null value, is replaced first, because the keyed
    // writes below need one. Null values in `extra` are stored like others, not taken as removals.
    if (!base.is_object())
        base = DeltaAttributes::object();
    for (const auto& [key, value] : extra.items())
        base[key] = value;
    return base;
}
