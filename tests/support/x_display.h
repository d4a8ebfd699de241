// A private Xvfb display for process tests and what they ask of it through Xlib: find a top-level
// window by its title, its geometry, the input focus, moving a window, and asking it to close.
#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class XDisplay {
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // ":<n>", for the DISPLAY of the processes under test.
    QString name() const { return m_name; }
    QSize screenSize() const;

    // The mapped top-level window titled `title`.
    std::optional<unsigned long> findWindow(const QString& title) const;
    QRect geometry(unsigned long window) const;
    // The colour drawn at (x, y) of the window, as 0xRRGGBB; nothing when it cannot be read.
    std::optional<unsigned long> pixel(unsigned long window, int x, int y) const;
    // The colours down column x of the window, top to bottom, read at one moment; empty when it
    // cannot be read.
    std::vector<unsigned long> column(unsigned long window, int x) const;
    // The top-level window that holds the input focus (0 when none does).
    unsigned long focusedTopLevel() const;

    void moveResize(unsigned long window, const QRect& geometry) const;
    // Maps a plain window of our own over the whole screen and gives it the focus.
    unsigned long coverScreen();
    // The mapped top-level window drawn above all others.
    unsigned long topmost() const;
    // Changes a property of the window, so that its owner sees the server's current time.
    void touch(unsigned long window) const;
    // Sends WM_DELETE_WINDOW, as a window manager's close button does.
    void requestClose(unsigned long window) const;

private:
    unsigned long topLevelOf(unsigned long window) const;

    QProcess m_server;
    unsigned long m_cover = 0;
    QString m_name;
    struct _XDisplay* m_display = nullptr;
};
