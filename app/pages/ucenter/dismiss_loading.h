// The user-centre pages show their own busy caption around a server call: closing it must not
// close the toast that the call showed meanwhile (a refusal's "msg").
#pragma once

#include "framework/overlay.h"

// Closes the busy indicator when it still shows.
inline void dismissLoading()
{
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}
