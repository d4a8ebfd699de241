/*
 * Works out a piece's place from indexes alone and touches no record, so the caller has to carry
 * out the returned Target.
 */
#include "components/workflow_chat/answer_merge.h"

namespace answer_merge {

Target place(Placement placement, int pendingIndex, int firstWithId, bool emptyEnds)
{
    Target target;
    if (placement == Placement::IdFirst) {
        if (emptyEnds)
            target.skip = true;
        else if (firstWithId >= 0)
            target.grow = firstWithId;
        else if (pendingIndex >= 0)
            target.renamePending = target.grow = pendingIndex;
        return target;
    }
    // With the pending answer at 3 and the id first at 1, record 3 is renamed but record 1 grows;
    // without such a record, 3 does both.
    target.renamePending = pendingIndex;
    if (emptyEnds)
        target.skip = true;
    else if (firstWithId >= 0 && (pendingIndex < 0 || firstWithId < pendingIndex))
        target.grow = firstWithId;
    else
        target.grow = pendingIndex; // the renamed pending answer, or -1: a new record
    return target;
}

} // namespace answer_merge
