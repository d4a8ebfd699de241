/*
 * Keeps the recent emoji in the SpUtil store as a JSON object whose "list" is an array of strings.
 * remember loads that list, changes it and writes it back whole, while load gives an empty list
 * when the object has another shape.
 */
#include "widgets/chat/emoji/emoji_recents.h"

#include "config/sp_util.h"

namespace velmora_common {

namespace {

const QString& emojiRecentsKey()
{
    static const QString key = QStringLiteral("emoji_recents");
    return key;
}

} // namespace

QStringList EmojiRecents::load()
{
    QStringList recents;
    try {
        const auto stored = SpUtil::instance().getObject(emojiRecentsKey());
        if (!stored || !stored->contains("list") || !stored->at("list").is_array())
            return recents;
        // Items that are not strings are skipped and do not count towards kMax.
        for (const auto& item : stored->at("list"))
            if (item.is_string() && recents.size() < kMax)
                recents.append(QString::fromStdString(item.get<std::string>()));
    } catch (const std::exception&) {
        // A damaged entry is as good as none; the next choice writes a fresh one.
    }
    return recents;
}

QStringList EmojiRecents::remember(const QString& emoji)
{
    QStringList recents = load();
    // Removing before prepending keeps each emoji once: a, b, c with c chosen becomes c, a, b.
    recents.removeAll(emoji);
    recents.prepend(emoji);
    while (recents.size() > kMax)
        recents.removeLast();
    Json list = Json::array();
    for (const QString& item : recents)
        list.push_back(item.toStdString());
    SpUtil::instance().putObject(emojiRecentsKey(), Json{{"list", list}});
    return recents;
}

} // namespace velmora_common
