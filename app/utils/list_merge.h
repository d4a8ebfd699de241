// Merging a loaded page into a list that also takes rows of its own (a row the user just added,
// a row the server's shifted pages send again): a row the list holds shows once, where the server
// lists it.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>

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

// Which page to ask next of a server that pages by number (no "after this id"): a row removed
// from the list moves every later row of the server's pages up by one, so the next page is the
// one holding the first row not yet held; appendPage drops the rows it repeats.
class PageCursor {
public:
    explicit PageCursor(int size)
        : m_size(size)
    {
    }

    int nextPage() const { return m_held / m_size + 1; }
    // `rows` rows came for the page `page`.
    void loaded(int page, int rows) { m_held = (page - 1) * m_size + rows; }
    // A row the server listed is gone from it.
    void removed() { m_held = std::max(0, m_held - 1); }

private:
    const int m_size;
    int m_held = 0; // rows of the server's list, from its start, held so far
};

} // namespace list_merge
