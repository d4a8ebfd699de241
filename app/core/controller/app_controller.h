// The application-wide controller: rings and vibrates for new IM messages by the user's settings,
// keeps the badges in step with the unread count, cancels pending desktop notifications in the
// foreground and runs the upgrade check. Registered first at start-up, for the whole run.
#pragma once

#include "core/device/message_alert.h"
#include "framework/controller.h"

#include <memory>

class UpgradeManger;

class AppController : public Controller {
    Q_OBJECT
public:
    // Tests pass their devices and player; by default the desktop's and Qt Multimedia's.
    explicit AppController(std::unique_ptr<AlertDevice> device = {}, std::unique_ptr<SoundPlayer> player = {});
    ~AppController() override;

    bool isRunningBackground() const { return m_runningBackground; }
    bool badgesSupported() const { return m_alert.badgesSupported(); }
    void runningBackground(bool flag);
    // Decides whether `message` rings and vibrates, then does so; never fails.
    QCoro::Task<void> showNotification(Message message);
    void showBadge(qint64 count);
    void removeBadge();
    // The upgrade check; `manual` asks to be told when the installed version is the latest.
    void checkUpdate(bool manual);
    UpgradeManger& upgradeManger() { return *m_upgradeManger; }

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    bool m_runningBackground = false;
    bool m_started = false;
    MessageAlert m_alert;
    std::unique_ptr<UpgradeManger> m_upgradeManger;
};
