// What the call page says about the state of the call: the hint under the peer's name and the
// small window's line. Stateless.
#pragma once

#include "live_types.h"

#include <QString>

class CallStateTexts {
public:
    // The hint for `state` of a call of `type`; `durationText` while calling (empty for video).
    static QString hint(CallState state, CallType type, const QString& durationText);
    // The small window's text for a page state; empty for a signal state.
    static QString smallWindowText(CallState state);
};
