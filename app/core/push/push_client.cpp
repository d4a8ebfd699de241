/*
 * Keeps the process-wide PushClient in one function-local slot, which instance() reads and
 * replaceInstance() swaps. The slot starts with an UnavailablePushClient, whose operations fail
 * through unavailable(), except setEventHandler(), which drops the handler.
 */
#include "core/push/push_client.h"

#include <stdexcept>

namespace {

std::unique_ptr<PushClient>& pushClientSlot()
{
    static std::unique_ptr<PushClient> client = std::make_unique<UnavailablePushClient>();
    return client;
}

[[noreturn]] void unavailable()
{
    throw std::runtime_error("推送服务不可用");
}

} // namespace

QString pushEventName(PushEvent event)
{
    // Indexed by the enum's value, so the names must keep PushEvent's order: clientIdReceived is
    // 0, openNotificationSettings is 14.
    static const char* const names[kPushEventCount] = {"clientIdReceived", "passThroughDataReceived",
        "notificationArrived", "notificationClicked", "userMessageTransmitted", "deviceTokenRegistered",
        "payloadReceived", "notificationResponseReceived", "appLinkPayloadReceived", "pushModeResult", "setTagResult",
        "aliasResult", "queryTagResult", "notificationWillPresent", "openNotificationSettings"};
    return QLatin1String(names[int(event)]);
}

PushClient& PushClient::instance()
{
    return *pushClientSlot();
}

std::unique_ptr<PushClient> PushClient::replaceInstance(std::unique_ptr<PushClient> client)
{
    // The move empties the slot; the next line must refill it, because instance() dereferences it
    // unchecked.
    auto previous = std::move(pushClientSlot());
    pushClientSlot() = client ? std::move(client) : std::make_unique<UnavailablePushClient>();
    return previous;
}

QCoro::Task<void> UnavailablePushClient::initialize()
{
    unavailable();
    // Never reached, but it makes this function a coroutine, so the exception surfaces when the
    // task is awaited, not at the call.
    co_return;
}

void UnavailablePushClient::setEventHandler(EventHandler)
{
    // Nothing will ever report an event.
}

void UnavailablePushClient::bindAlias(const QString&, const QString&)
{
    unavailable();
}

void UnavailablePushClient::unbindAlias(const QString&, const QString&, bool)
{
    unavailable();
}

void UnavailablePushClient::setBadge(int)
{
    unavailable();
}

void UnavailablePushClient::resetBadge()
{
    unavailable();
}
