#include "opengl_sharing.h"

namespace {

// The platform a start names (-platform wins over QT_QPA_PLATFORM), or empty; options after
// the name (":" ...) are left out.
QByteArray namedPlatform(const PlatformHints& hints)
{
    QByteArray name = hints.qpaPlatform;
    const qsizetype option = hints.arguments.indexOf(QStringLiteral("-platform"));
    if (option >= 0 && option + 1 < hints.arguments.size())
        name = hints.arguments.at(option + 1).toUtf8();
    return name.split(':').value(0).trimmed();
}

} // namespace

bool sharesOpenGLContexts(const PlatformHints& hints)
{
    const QByteArray named = namedPlatform(hints);
    if (!named.isEmpty())
        return named != "xcb";
    // Qt may choose Wayland in a Wayland session.
    return hints.sessionType == "wayland" || !hints.waylandDisplay.isEmpty();
}

PlatformHints platformHints(const QStringList& arguments)
{
    return {arguments, qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY")};
}
