/*
 * Application-wide front for message alerts, badges and the upgrade check, which it forwards to
 * the two helpers it owns. It adds the lifecycle around them: onInit() starts the alerts,
 * onReady() clears old notifications only if that start succeeded, and onClose() closes the
 * upgrade subject and stops a sound still playing. The alert helper gets currentSettings as a
 * function, not a value, so it can ask for the user's settings after construction.
 */
#include "core/controller/app_controller.h"

#include "core/controller/im_controller.h"
#include "framework/registry.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/upgrade/upgrade_manger.h"

namespace {

// The user's alert settings of the moment: all allowed while no IM controller is registered.
MessageAlert::Settings currentSettings()
{
    MessageAlert::Settings settings;
    if (!Registry::instance().isRegistered<IMController>())
        return settings;
    const auto& profile = Registry::instance().find<IMController>()->userInfo.value();
    // While the controller has no profile yet, all three come out false: do-not-disturb is off,
    // but sound and vibration are not allowed either.
    settings.doNotDisturb = profile && profile->globalRecvMsgOpt == 2;
    settings.allowSound = profile && profile->allowBeep == 1;
    settings.allowVibration = profile && profile->allowVibration == 1;
    return settings;
}

} // namespace

AppController::AppController(std::unique_ptr<AlertDevice> device, std::unique_ptr<SoundPlayer> player)
    : m_alert(device ? std::move(device) : std::make_unique<DesktopAlertDevice>(),
        player ? std::move(player) : std::make_unique<QtSoundPlayer>(), currentSettings)
    , m_upgradeManger(std::make_unique<UpgradeManger>())
{
}

// Defined here because the header only declares UpgradeManger, and unique_ptr needs the complete
// type to delete it.
AppController::~AppController() = default;

// A failing step ends the start here, and the ready hook then leaves the notifications alone.
void AppController::onInit()
{
    try {
        m_alert.start();
        // Reached only when start() did not throw; onReady() relies on this.
        m_started = true;
    } catch (const std::exception& error) {
        logger::debug(log_mask::text(error.what()));
    }
}

void AppController::onReady()
{
    if (m_started)
        m_alert.cancelAllNotifications();
}

void AppController::onClose()
{
    m_upgradeManger->closeSubject();
    m_alert.stopSound();
}

void AppController::runningBackground(bool flag)
{
    logger::debug(QStringLiteral("-----App running background : %1-------------").arg(flag ? "true" : "false"));
    m_runningBackground = flag;
    // Coming to the foreground clears the notifications; going to the background only records the
    // flag.
    if (!flag)
        m_alert.cancelAllNotifications();
}

QCoro::Task<void> AppController::showNotification(Message message)
{
    // Not a coroutine itself: the alert helper's task goes straight to the caller.
    return m_alert.showNotification(std::move(message));
}

void AppController::showBadge(qint64 count)
{
    m_alert.showBadge(count);
}

void AppController::removeBadge()
{
    m_alert.removeBadge();
}

void AppController::checkUpdate(bool manual)
{
    m_upgradeManger->checkUpdate(manual);
}
