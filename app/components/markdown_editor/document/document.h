// The editor's document as lines: each line holds text runs or exactly one block embed and
// carries line attributes ("heading", "block", "indent", "checked"). Built from and turned into
// a delta of inserts. A plain value.
#pragma once

#include "components/markdown_editor/document/delta.h"

#include <QStringView>

// Line attribute keys and block kinds of the dialect.
namespace LineKey {
inline constexpr const char* heading = "heading";
inline constexpr const char* block = "block";
inline constexpr const char* indent = "indent";
inline constexpr const char* checked = "checked";
inline constexpr const char* align = "align";
inline constexpr const char* direction = "direction";
// A code line's language (the tag of its fence), absent when it has none.
inline constexpr const char* language = "language";
// The line attributes of `attributes` (a line break may carry inline ones as well).
DeltaAttributes only(const DeltaAttributes& attributes);
} // namespace LineKey

namespace BlockKind {
inline constexpr const char* ordered = "ol";
inline constexpr const char* bullet = "ul";
inline constexpr const char* check = "cl";
inline constexpr const char* code = "code";
inline constexpr const char* quote = "quote";
} // namespace BlockKind

// Inline attribute keys.
namespace InlineKey {
inline constexpr const char* bold = "b";
inline constexpr const char* italic = "i";
inline constexpr const char* underline = "u";
inline constexpr const char* strike = "s";
inline constexpr const char* code = "c";
inline constexpr const char* link = "a";
inline constexpr const char* color = "color";
inline constexpr const char* background = "bg";
} // namespace InlineKey

struct TextRun {
    QString text;
    DeltaAttributes attributes = DeltaAttributes::object();
};

struct DocumentLine {
    std::vector<TextRun> runs;
    std::optional<DocumentEmbed> embed;
    DeltaAttributes attributes = DeltaAttributes::object();

    // The block kind ("ol", "ul", "cl", "code", "quote"), empty when the line has none.
    QString blockKind() const;
    int intAttribute(const char* key) const;
    bool isEmpty() const { return runs.empty() && !embed; }
    // Characters including the line break.
    int length() const;
};

class DeltaDocument {
public:
    // One empty line.
    DeltaDocument();
    // Reads the inserts of `delta` (retains and deletes are ignored). A block embed always gets a
    // line of its own; text after the last line break forms a last line. Never empty.
    static DeltaDocument fromDelta(const Delta& delta);

    Delta toDelta() const;
    const std::vector<DocumentLine>& lines() const { return m_lines; }
    int length() const;

private:
    std::vector<DocumentLine> m_lines;
};
