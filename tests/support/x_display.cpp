/*
 * Starts an Xvfb server as a child process, connects to it with Xlib and lets tests inspect and
 * drive the windows that other processes open there. The connection stays null when the server
 * does not start or answer in time, so isOpen() must hold before the window methods are called.
 * Methods that change a window end in XSync: the server has handled the request on return, but the
 * owning process may still have to react.
 */
#include "x_display.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A window of a process under test may go away between two calls: such errors are not fatal here.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XDisplay::XDisplay()
{
    // Xlib's default handler ends the process on an error such as BadWindow.
    XSetErrorHandler(ignoreError);
    // A display number no other run uses at the moment.
    int number = 300 + int(QCoreApplication::applicationPid() % 400);
    // Pid 1234 starts at 300 + 34 and moves on while a lock file exists, so the name is :334 if
    // that number is free.
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    m_name = QStringLiteral(":%1").arg(number);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("Xvfb"),
        {m_name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000))
        return;
    QElapsedTimer clock;
    clock.start();
    // A started server may not accept connections yet, so the connection is tried every 50 ms for
    // up to 10 seconds.
    while (!m_display && clock.elapsed() < 10000) {
        m_display = XOpenDisplay(m_name.toLatin1().constData());
        if (!m_display)
            QThread::msleep(50);
    }
}

XDisplay::~XDisplay()
{
    // The connection closes before the server stops, because Xlib ends the process when it finds
    // its connection broken.
    if (m_display) {
        if (m_cover)
            XDestroyWindow(m_display, m_cover);
        XCloseDisplay(m_display);
    }
    m_server.terminate();
    m_server.waitForFinished(5000);
}

QSize XDisplay::screenSize() const
{
    const int screen = DefaultScreen(m_display);
    return {DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

std::optional<unsigned long> XDisplay::findWindow(const QString& title) const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<unsigned long> found;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return found;
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length 1024 counts 32-bit units, so up to 4096 bytes of the title are read; items
        // counts bytes, as UTF8_STRING data has format 8.
        if (XGetWindowProperty(
                m_display, children[i], netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data)
                == Success
            && data) {
            if (QString::fromUtf8(reinterpret_cast<const char*>(data), int(items)) == title)
                found = children[i];
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

QRect XDisplay::geometry(unsigned long window) const
{
    XSync(m_display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, window, &attributes);
    return {attributes.x, attributes.y, attributes.width, attributes.height};
}

std::optional<unsigned long> XDisplay::pixel(unsigned long window, int x, int y) const
{
    // The result is null when the window is gone, is not viewable or does not contain the point.
    XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

// The height comes from an earlier request than the image. If the window shrinks in between, the
// rectangle no longer fits, XGetImage fails and the result is empty.
std::vector<unsigned long> XDisplay::column(unsigned long window, int x) const
{
    const int height = geometry(window).height();
    XImage* image = height > 0 ? XGetImage(m_display, window, x, 0, 1, unsigned(height), AllPlanes, ZPixmap) : nullptr;
    if (!image)
        return {};
    std::vector<unsigned long> colours(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        colours[size_t(y)] = XGetPixel(image, 0, y) & 0xFFFFFF;
    XDestroyImage(image);
    return colours;
}

// Climbs from parent to parent until the next step would be the root, as the focus may sit on a
// child window. A focus of None (0) or PointerRoot is no window and gives 0.
unsigned long XDisplay::topLevelOf(unsigned long window) const
{
    const Window rootWindow = DefaultRootWindow(m_display);
    while (window && window != rootWindow && window != PointerRoot) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == rootWindow)
            return window;
        window = parent;
    }
    return 0;
}

unsigned long XDisplay::focusedTopLevel() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return topLevelOf(focus);
}

void XDisplay::moveResize(unsigned long window, const QRect& geometry) const
{
    XMoveResizeWindow(
        m_display, window, geometry.x(), geometry.y(), unsigned(geometry.width()), unsigned(geometry.height()));
    XSync(m_display, False);
}

unsigned long XDisplay::coverScreen()
{
    const QSize size = screenSize();
    m_cover = XCreateSimpleWindow(
        m_display, DefaultRootWindow(m_display), 0, 0, unsigned(size.width()), unsigned(size.height()), 0, 0, 0x808080);
    XMapRaised(m_display, m_cover);
    XSync(m_display, False);
    // X refuses the focus to a window that is not viewable, so the window is mapped first.
    XSetInputFocus(m_display, m_cover, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    return m_cover;
}

unsigned long XDisplay::topmost() const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    unsigned long top = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return top;
    // Bottom to top.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Later children lie above earlier ones, so the last viewable one wins and the loop must
        // run to the end.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            top = children[i];
    }
    if (children)
        XFree(children);
    return top;
}

void XDisplay::touch(unsigned long window) const
{
    const Atom atom = XInternAtom(m_display, "TAVRIX_TEST_TOUCH", False);
    const unsigned char value = 1;
    // Replacing a property sends PropertyNotify, which carries the server time, even when the
    // value stays the same.
    XChangeProperty(m_display, window, atom, XA_CARDINAL, 8, PropModeReplace, &value, 1);
    XSync(m_display, False);
}

void XDisplay::requestClose(unsigned long window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}
