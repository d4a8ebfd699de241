/*
 * Configures a debouncer with a longest wait and connects its flush to the shared flush request.
 */
#include "utils/http/delayed_write.h"

#include "utils/http/pending_writes.h"

DelayedWrite::DelayedWrite(std::chrono::milliseconds delay, QObject* parent)
    : Debouncer(static_cast<int>(delay.count()), parent)
{
    setMaxWait(kMaxWait);
    connect(&PendingWrites::instance(), &PendingWrites::flushRequested, this, &Debouncer::flush);
}
