// Hands an address to the system, which opens it with the application registered for it. One
// process-wide launcher (the desktop's); tests put a recording one in with setInstance().
#pragma once

#include <QUrl>

namespace velmora_common {

class IUrlLauncher {
public:
    virtual ~IUrlLauncher() = default;
    // True when the system took the address.
    virtual bool launch(const QUrl& url) = 0;

    static IUrlLauncher& instance();
    // Tests: the launcher instance() gives from now on (not owned); nullptr restores the desktop's.
    static void setInstance(IUrlLauncher* launcher);
};

} // namespace velmora_common
