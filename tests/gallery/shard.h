// One of n shards of a check: every n-th of its cases from the i-th (--shard i/n), so that n
// processes run the check side by side.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct Shard {
    int index = 0; // from 0
    int count = 1;

    bool has(int position) const { return position % count == index; }

    // "i/n" with 1 <= i <= n; nothing when the text is not one.
    static std::optional<Shard> parse(const QString& text)
    {
        const QStringList parts = text.split(u'/');
        bool first = false;
        bool all = false;
        const Shard shard{parts.value(0).toInt(&first) - 1, parts.value(1).toInt(&all)};
        if (parts.size() != 2 || !first || !all || shard.count < 1 || shard.index < 0 || shard.index >= shard.count)
            return std::nullopt;
        return shard;
    }
};
