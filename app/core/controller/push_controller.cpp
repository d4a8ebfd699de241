#include "core/controller/push_controller.h"

#include "core/push/push_client.h"
#include "manager/im_manager.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace {

// Runs one push call; a failure becomes a debug line. Only the call's name is logged: aliases,
// tokens and client ids stay out of the log.
template <typename Call> void guarded(const char* name, Call&& call)
{
    try {
        call(PushClient::instance());
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("Getui %1: %2").arg(QLatin1String(name), log_mask::text(error.what())));
    }
}

} // namespace

void PushController::onInit()
{
    _init();
}

void PushController::_init()
{
    initGetuiSdk();
    // The event's data holds client ids, device tokens and message bodies: only its name is logged.
    guarded("setEventHandler", [](PushClient& client) {
        client.setEventHandler(
            [](PushEvent event, const Json&) { logger::debug(QStringLiteral("Getui ") + pushEventName(event)); });
    });
}

QCoro::Task<void> PushController::initGetuiSdk()
{
    try {
        co_await PushClient::instance().initialize();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("Getui initialize: ") + log_mask::text(error.what()));
    }
}

void PushController::login(const QString& userID)
{
    guarded("bindAlias", [&](PushClient& client) { client.bindAlias(userID, userID); });
}

void PushController::logout()
{
    guarded("unbindAlias", [](PushClient& client) {
        QString userID;
        try {
            userID = Velmora::iMManager().userInfo().userID.value_or(QString());
        } catch (const std::logic_error&) {
            throw std::runtime_error("IM 用户资料尚未加载");
        }
        client.unbindAlias(userID, userID, true);
    });
}

void PushController::setBadge(int count)
{
    guarded("setBadge", [count](PushClient& client) { client.setBadge(count); });
}

void PushController::resetBadge()
{
    guarded("resetBadge", [](PushClient& client) { client.resetBadge(); });
}
