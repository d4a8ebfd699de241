// The one rule by which an answer piece joins a list of chat records: a pending answer (the last
// record, id "0") adopts the piece's id, the first record with that id grows, else a new record
// is appended. Pure; the workflow chats and the project AI assistant both place pieces with it.
#pragma once

#include <QString>

namespace answer_merge {

enum class Placement {
    // The pending answer adopts the id first; then the first record with the id grows.
    PendingFirst,
    // The first record with the id grows; else the pending answer takes the id and the piece.
    // An empty piece places nothing and renames nothing.
    IdFirst,
};

struct Target {
    int renamePending = -1; // the pending record that takes the piece's id, or -1
    int grow = -1; // the record the piece is appended to, or -1 for a new record at the end
    bool skip = false; // the piece goes nowhere (after the rename, when there is one)
};

// `pendingIndex`: the last record when it is the pending answer, else -1. `firstWithId`: the first
// record (other than the pending one) whose id is the piece's id, or -1. `emptyEnds`: the piece is
// empty and an empty piece adds nothing.
Target place(Placement placement, int pendingIndex, int firstWithId, bool emptyEnds);

// The pending answer of `records` (each with an `id` and a `role`): the last record when its id is
// "0" and its role `answerRole`, else -1.
template <typename Records> int indexOfPending(const Records& records, QLatin1String answerRole)
{
    if (records.isEmpty())
        return -1;
    const auto& last = records.last();
    return last.id == QLatin1String("0") && last.role == answerRole ? int(records.size() - 1) : -1;
}

} // namespace answer_merge
