/*
 * Answers Qt's translation lookups from a small fixed list. Each lookup is a linear scan for an
 * entry matching both context and source text, and anything else gets a null string, which makes
 * Qt go on to the next installed translator.
 */
#include "res/qt_text_gaps.h"

#include <cstring>

namespace velmora_common {

namespace {

// One text: Qt's lookup context, the English source exactly as Qt passes it, and the Chinese in
// UTF-8. A "%1" has to stay in the translation, since Qt puts the value in after the lookup.
struct Gap {
    const char* context;
    const char* source;
    const char* text;
};

constexpr Gap kGaps[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "%1 File", "%1 文件"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

} // namespace

// The disambiguation and the plural count are ignored, as no entry depends on them.
QString QtTextGaps::translate(const char* context, const char* sourceText, const char*, int) const
{
    // strcmp() must not be given a null pointer.
    if (!context || !sourceText)
        return {};
    for (const Gap& gap : kGaps)
        if (std::strcmp(gap.context, context) == 0 && std::strcmp(gap.source, sourceText) == 0)
            return QString::fromUtf8(gap.text);
    return {};
}

} // namespace velmora_common
