// Keeps the display awake while a call page is open. DBusWakeLock asks the session's screen saver
// (org.freedesktop.ScreenSaver) to hold off and does nothing without a session bus; tests give a
// recording one. Owned by the call client.
#pragma once

#include <QString>
#include <optional>

class WakeLock {
public:
    virtual ~WakeLock() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
};

class DBusWakeLock : public WakeLock {
public:
    ~DBusWakeLock() override;
    void enable() override;
    void disable() override;

private:
    std::optional<uint> m_cookie;
};
