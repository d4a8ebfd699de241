// Rate limiting for one caller: `run` lets a call through at most once every 2 s and drops the
// rest; `drop` makes one call 1.5 s after the last request. Owned by its caller (never shared).
#pragma once

#include "framework/debouncer.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

namespace velmora_common {

class IntervalDo : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit IntervalDo(QObject* parent = nullptr, std::chrono::milliseconds throttle = std::chrono::milliseconds(2000),
        std::chrono::milliseconds debounce = std::chrono::milliseconds(1500), Clock clock = {});

    // Debounce: cancels a pending call and schedules `f` after the debounce interval.
    void drop(std::function<void()> f);
    // Throttle: calls `f` at once when no call ran yet or strictly more than the throttle
    // interval has passed since the last one; otherwise drops it.
    void run(const std::function<void()>& f);

    bool isPending() const { return m_debouncer.isPending(); }

private:
    std::chrono::milliseconds m_throttle;
    Clock m_clock;
    std::optional<qint64> m_lastRun;
    Debouncer m_debouncer;
};

} // namespace velmora_common
