// The emoji the picker offers, by tab, in Unicode's keyboard order; each entry with its skin-tone
// variants. The table is generated (scripts/generate-emoji-table); read-only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora_common {

// The picker's tabs, in their order.
enum class EmojiTab { recent, smileys, animals, food, activities, travel, objects, symbols, flags };

class EmojiTable {
public:
    struct Entry {
        QString emoji;
        // The skin-tone forms, lightest first; empty when the emoji has none.
        QStringList variants;
    };

    static constexpr int kTabCount = 9;

    // The emoji of a tab; the recent tab is kept by EmojiRecents, not here.
    static QList<Entry> tab(EmojiTab tab);

private:
    static QList<Entry> entries(const char16_t* const* lines, size_t count)
    {
        QList<Entry> result;
        result.reserve(qsizetype(count));
        for (size_t i = 0; i < count; ++i) {
            QStringList forms = QString::fromUtf16(lines[i]).split(QLatin1Char(' '));
            Entry entry{forms.takeFirst(), forms};
            result.append(std::move(entry));
        }
        return result;
    }
};

} // namespace velmora_common
