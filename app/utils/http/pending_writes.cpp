/*
 * Counts writes through guards and lets a caller wait until the count falls to zero.
 */
#include "utils/http/pending_writes.h"

#include <qcorosignal.h>

PendingWrites& PendingWrites::instance()
{
    static PendingWrites writes;
    return writes;
}

PendingWrites::Guard::Guard()
{
    ++instance().m_underWay;
}

PendingWrites::Guard::~Guard()
{
    if (--instance().m_underWay == 0)
        emit instance().settled();
}

QCoro::Task<void> PendingWrites::flush(std::chrono::milliseconds limit)
{
    // Emitted before the count is read, so writes that listeners start during the signal are
    // waited for.
    emit flushRequested();
    if (m_underWay > 0)
        co_await qCoro(this, &PendingWrites::settled, limit);
}
