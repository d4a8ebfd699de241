// Merging a loaded page into a list that also takes rows of its own (a row the user just added,
// a row the server's shifted pages send again): a row the list holds shows once, where the server
// lists it.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace list_merge {

// Appends `page` to `list`; a row of the list whose id the page holds leaves its place for the
// page's row. Rows without an id are always kept.
template <typename Row, typename IdOf> void appendPage(QList<Row>& list, const QList<Row>& page, IdOf idOf)
{
    QSet<QString> incoming;
    for (const Row& row : page)
        if (const QString id = idOf(row); !id.isEmpty())
            incoming.insert(id);
    list.removeIf([&](const Row& row) {
        const QString id = idOf(row);
        return !id.isEmpty() && incoming.contains(id);
    });
    list.append(page);
}

} // namespace list_merge
