// The one rule by which an answer piece joins a list of chat records: a pending answer (the last
// record, id "0") adopts the piece's id, the first record with that id grows, else a new record
// is appended. Pure; the workflow chats and the project AI assistant both place pieces with it.
#pragma once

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

} // namespace answer_merge
