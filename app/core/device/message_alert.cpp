/*
 * Turns a new message into a sound and a vibration, and an unread count into badges.
 * showNotification() takes a snapshot of the settings, lets mayAlert() decide, possibly after
 * asking the IM core for the conversation, and then has alert() apply the ringer mode. The badge
 * path is separate and does nothing but log until start() has found badges supported.
 */
#include "core/device/message_alert.h"

#include "core/controller/push_controller.h"
#include "manager/im_manager.h"
#include "protocol/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QDebug>

namespace {

// Indexed by the enum's value, so the names must follow the order of RingerMode.
const char* ringerText(RingerMode mode)
{
    static const char* const names[] = {"normal", "silent", "vibrate", "unknown"};
    return names[int(mode)];
}

// A message without a sender is not an own one, and neither is any message before the IM login.
bool isOwnMessage(const Message& message)
{
    try {
        return message.sendID == Velmora::iMManager().userID();
    } catch (const std::logic_error&) {
        return false; // nobody signed in to IM yet
    }
}

// The "projectID" text of the message's extension; the empty text when there is none. A message
// without an extension (every plain chat's) is normal; one that cannot be read prints a line.
QString projectOf(const Message& message)
{
    if (message.ex.value_or(QString()).isEmpty())
        return {};
    try {
        const Json ex = IMUtils::parseJson(message.ex->toStdString());
        // Throws when the key is missing or not a text, so {"projectID":5} prints a line and
        // counts as no project.
        return QString::fromStdString(ex.at("projectID").get<std::string>());
    } catch (const std::exception& error) {
        qDebug().noquote() << "error:" << error.what();
        return {};
    }
}

} // namespace

MessageAlert::MessageAlert(
    std::unique_ptr<AlertDevice> device, std::unique_ptr<SoundPlayer> player, std::function<Settings()> settings)
    : m_device(std::move(device))
    , m_player(std::move(player))
    , m_settings(std::move(settings))
{
}

MessageAlert::~MessageAlert()
{
    *m_alive = false;
}

const QUrl& MessageAlert::messageSound()
{
    static const QUrl url(QStringLiteral("qrc:/assets/audio/message_ring.wav"));
    return url;
}

void MessageAlert::start()
{
    m_device->initializeNotifications();
    m_badgesSupported = m_device->isBadgeSupported();
}

QCoro::Task<void> MessageAlert::showNotification(Message message)
{
    // This copy keeps the flag readable after the object is destroyed during the wait; the
    // destructor sets it to false, and alert() is then not called.
    const auto alive = m_alive;
    const Settings settings = m_settings();
    try {
        const bool ring = co_await mayAlert(std::move(message), settings);
        if (ring && *alive)
            alert(settings);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("showNotification: ") + log_mask::text(error.what()));
    }
}

QCoro::Task<bool> MessageAlert::mayAlert(Message message, Settings settings)
{
    if (settings.doNotDisturb)
        co_return false;
    if (message.attachedInfoElem && message.attachedInfoElem->notSenderNotificationPush == true)
        co_return false;
    // Own messages end here, so below the sender of a single chat is the other side.
    if (message.contentType == MessageType::typing || isOwnMessage(message))
        co_return false;
    const QString projectID = projectOf(message);
    const std::optional<QString> sourceID
        = message.sessionType == SessionType::single ? message.sendID : message.groupID;
    // Without a session type or source there is no conversation whose option could mute the
    // message, so it alerts.
    if (!sourceID || !message.sessionType)
        co_return true;
    const ConversationInfo conversation = co_await Velmora::iMManager().conversationManager.getOneConversation(
        *message.sessionType, *sourceID, projectID);
    // Only option 0 alerts. Nothing after the wait may use a member, since the object may be gone
    // and the flag is checked only by the caller.
    co_return conversation.recvMsgOpt == 0;
}

void MessageAlert::alert(const Settings& settings)
{
    RingerMode mode;
    try {
        mode = m_device->ringerMode();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("ringerStatus: ") + log_mask::text(error.what()));
        return;
    }
    qDebug().noquote() << "ringerStatus:" << ringerText(mode);
    qDebug().noquote() << "isAllowBeep:" << settings.allowSound;
    qDebug().noquote() << "isAllowVibration:" << settings.allowVibration;
    // Unknown counts as normal, so the desktop, which has no ringer mode, still plays the sound.
    const bool soundMode = mode == RingerMode::normal || mode == RingerMode::unknown;
    // A message arriving while the sound plays does not restart it.
    if (settings.allowSound && soundMode && !m_player->isPlaying())
        m_player->playOnce(messageSound());
    // Vibrate mode skips the sound but passes here; silent blocks both.
    if (settings.allowVibration && mode != RingerMode::silent && m_device->hasVibrator())
        m_device->vibrate(kVibrationMs);
}

void MessageAlert::showBadge(qint64 count)
{
    qDebug().noquote() << QStringLiteral("showBadge：%1").arg(count);
    qDebug().noquote() << QStringLiteral("showBadge：%1").arg(m_badgesSupported ? "true" : "false");
    if (!m_badgesSupported)
        return;
    Velmora::iMManager().messageManager.setAppBadge(count);
    // Zero removes the badge instead of showing a 0.
    if (count == 0) {
        removeBadge();
        PushController::resetBadge();
    } else {
        m_device->setBadge(int(count));
        PushController::setBadge(int(count));
    }
}

void MessageAlert::removeBadge()
{
    m_device->removeBadge();
}

void MessageAlert::cancelAllNotifications()
{
    m_device->cancelAllNotifications();
}

void MessageAlert::stopSound()
{
    m_player->stop();
}
