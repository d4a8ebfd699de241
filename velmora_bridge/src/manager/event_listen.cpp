/*
 * Maps an event's name to a handler in a static table and runs that handler, which calls one
 * listener operation through VelmoraManager::onEvent. Most handlers ignore the event's content;
 * the failed connection passes on its error code and the unread count parses its data text.
 */
#include "manager/event_listen.h"

#include "manager/velmora_listener.h"
#include "manager/velmora_manager.h"

#include <charconv>
#include <functional>
#include <unordered_map>

namespace {

using EventRow = std::function<void(const PortModel& event)>;

// Every listener gets the same call.
EventRow toAll(void (VelmoraListener::*operation)())
{
    // The lambda stays in the static table after toAll returns, so it copies the member pointer.
    return [operation](const PortModel&) {
        VelmoraManager::onEvent([operation](VelmoraListener& listener) { (listener.*operation)(); });
    };
}

// The unread count: the data text (absent: "0") read once as a decimal integer; otherwise
// the event is dropped.
void unreadCountChanged(const PortModel& event)
{
    const std::string text = event.data.is_string() ? event.data.get<std::string>() : "0";
    int64_t count = 0;
    // The whole text must be consumed: "12" gives 12, while "12a" stops at the "a" and is dropped,
    // as is a number too large for int64_t.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return;
    VelmoraManager::onEvent([count](VelmoraListener& listener) { listener.onTotalUnreadMessageCountChanged(count); });
}

const std::unordered_map<std::string, EventRow>& rows()
{
    // Built once, at the first event. An expired token shares onKickedOffline, so listeners cannot
    // tell the two events apart.
    static const std::unordered_map<std::string, EventRow> table = {
        {"OnConnecting", toAll(&VelmoraListener::onConnecting)},
        {"OnConnectSuccess", toAll(&VelmoraListener::onConnectSuccess)},
        {"OnConnectFailed",
            [](const PortModel& event) {
                VelmoraManager::onEvent(
                    [code = event.errCode](VelmoraListener& listener) { listener.onConnectFailed(code); });
            }},
        {"OnKickedOffline", toAll(&VelmoraListener::onKickedOffline)},
        {"OnUserTokenExpired", toAll(&VelmoraListener::onKickedOffline)},
        {"OnSyncServerStart", toAll(&VelmoraListener::onSyncServerStart)},
        {"OnSyncServerFinish", toAll(&VelmoraListener::onSyncServerFinish)},
        {"OnSyncServerFailed", toAll(&VelmoraListener::onSyncServerFailed)},
        {"OnTotalUnreadMessageCountChanged", unreadCountChanged},
    };
    return table;
}

} // namespace

void listenEvent(const PortModel& event)
{
    // An unknown name is ignored without an error.
    const auto found = rows().find(event.method);
    if (found != rows().end())
        found->second(event);
}
