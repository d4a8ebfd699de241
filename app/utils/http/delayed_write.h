#pragma once
// A save to the server made a moment after the user's last change, owned by the page that saves:
// sent `delay` after the last change and no later than kMaxWait after the first change it holds
// (a long burst of typing is saved as it goes), and at once on PendingWrites::flushRequested
// (closing the window, signing out). The write itself holds a PendingWrites::Guard.
#include "framework/debouncer.h"

#include <chrono>

class DelayedWrite : public Debouncer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMaxWait{1000};

    explicit DelayedWrite(std::chrono::milliseconds delay, QObject* parent = nullptr);
};
