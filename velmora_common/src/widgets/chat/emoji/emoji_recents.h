// The recently chosen emoji, newest first, at most kMax, kept in the preferences store between
// runs (SpUtil). Stateless: every call reads or writes the store.
#pragma once

#include <QStringList>

namespace velmora_common {

class EmojiRecents {
public:
    static constexpr int kMax = 28;

    static QStringList load();
    // Moves `emoji` to the front (adding it when new) and drops what falls past kMax.
    static QStringList remember(const QString& emoji);
};

} // namespace velmora_common
