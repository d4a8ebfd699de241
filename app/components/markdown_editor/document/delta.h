// The editor's change language: a list of insert, retain and delete operations, where an insert
// carries text or one embed and optional attributes. A document is a delta of inserts only.
// Plain values, owned by whoever builds them.
#pragma once

#include "utils/json.h"
#include <QString>
#include <optional>
#include <vector>

// Attribute maps keep the order in which keys were set: the Markdown writer opens inline
// attributes in that order.
using DeltaAttributes = Json;

// A block embed: its type ("table", "image") and its data map.
struct DocumentEmbed {
    QString type;
    Json data = Json::object();

    static DocumentEmbed table(const std::vector<std::vector<QString>>& rows);
    static DocumentEmbed image(const QString& source, double width, double height);
    // The side an image gets when its Markdown or its data carries none (or an unreadable one).
    static constexpr double kDefaultImageSide = 200;

    // The rows of a table embed; cells that are not texts read as their JSON text.
    std::vector<std::vector<QString>> tableRows() const;

    // JSON form: the data map plus "_type" and "_inline" (false).
    Json toJson() const;
    bool operator==(const DocumentEmbed& other) const { return type == other.type && data == other.data; }
};

struct DeltaOp {
    enum class Kind { Insert, Retain, Delete };
    Kind kind = Kind::Insert;
    QString text; // insert of text
    std::optional<DocumentEmbed> embed; // insert of an embed
    int count = 0; // retain and delete
    DeltaAttributes attributes = DeltaAttributes::object();

    // Characters covered: text length, 1 for an embed, `count` otherwise.
    int length() const;
    bool isInsert() const { return kind == Kind::Insert; }
};

class Delta {
public:
    Delta& insert(const QString& text, const DeltaAttributes& attributes = DeltaAttributes::object());
    Delta& insert(const DocumentEmbed& embed, const DeltaAttributes& attributes = DeltaAttributes::object());
    Delta& retain(int count, const DeltaAttributes& attributes = DeltaAttributes::object());
    Delta& remove(int count);
    // Appends every operation of `other` (merging where the seam allows).
    Delta& append(const Delta& other);

    // The inserts covering [from, to) of a document delta; ops are cut where needed.
    Delta slice(int from, int to) const;

    const std::vector<DeltaOp>& ops() const { return m_ops; }
    bool isEmpty() const { return m_ops.empty(); }
    // Total length of the inserts.
    int length() const;

    // [{"insert": ..., "attributes": {...}}, {"retain": n}, {"delete": n}]
    Json toJson() const;
    bool operator==(const Delta& other) const;

private:
    void push(DeltaOp op);
    std::vector<DeltaOp> m_ops;
};

// Merges `extra` into `base`: keys of `base` keep their place, new keys follow in `extra`'s order.
DeltaAttributes mergeAttributes(DeltaAttributes base, const DeltaAttributes& extra);
