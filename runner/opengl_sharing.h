// Whether the application shares OpenGL contexts (Qt::AA_ShareOpenGLContexts, set before the
// application object): web views made in the client need it, and it costs the client an OpenGL
// context from its start (about 40 MB with Mesa's software renderer). On xcb web views are hosted
// by the web view program and the client needs none; the platform is not known before the
// application object exists, so only a start that surely runs on xcb goes without.
#pragma once

#include <QByteArray>
#include <QStringList>

struct PlatformHints {
    QStringList arguments; // the program's, after its path ("-platform <name>" among them)
    QByteArray qpaPlatform; // QT_QPA_PLATFORM
    QByteArray sessionType; // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
};

bool sharesOpenGLContexts(const PlatformHints& hints);

// The hints of this process.
PlatformHints platformHints(const QStringList& arguments);
