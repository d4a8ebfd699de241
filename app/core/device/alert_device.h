// The device facilities behind the new-message alert and the badge: ringer mode, vibration,
// the application badge and the desktop notifications. The desktop has no ringer mode,
// vibrator or badge, and DesktopAlertDevice answers so; tests use a recording fake. Owned by
// AppController.
#pragma once

enum class RingerMode { normal, silent, vibrate, unknown };

class AlertDevice {
public:
    virtual ~AlertDevice() = default;

    // Throws when the query fails.
    virtual RingerMode ringerMode() = 0;
    virtual bool hasVibrator() = 0;
    virtual void vibrate(int durationMs) = 0;
    virtual bool isBadgeSupported() = 0;
    virtual void setBadge(int count) = 0;
    virtual void removeBadge() = 0;
    virtual void initializeNotifications() = 0;
    // The application posts no notification itself; this clears those of the platform.
    virtual void cancelAllNotifications() = 0;
};

class DesktopAlertDevice : public AlertDevice {
public:
    RingerMode ringerMode() override { return RingerMode::unknown; }
    bool hasVibrator() override { return false; }
    void vibrate(int) override { }
    bool isBadgeSupported() override { return false; }
    void setBadge(int) override { }
    void removeBadge() override { }
    void initializeNotifications() override { }
    void cancelAllNotifications() override { }
};
