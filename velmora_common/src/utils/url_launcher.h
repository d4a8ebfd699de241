// Hands an address to the system, which opens it with the application registered for it. One
// process-wide launcher (the desktop's); tests put a recording one in with setInstance().
// openOutside() tells the user when the system could not open it.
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

// What an address opens: a page in the browser, or a file in the application registered for it.
enum class OutsideTarget { link, file };

// Hands the address to the launcher; when the system cannot open it (no browser, no application
// for the file), a toast says so. True when the system took it.
bool openOutside(const QUrl& url, OutsideTarget target);

} // namespace velmora_common
