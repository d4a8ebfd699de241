// The IM side's configuration: its start-up (`init`, run first by the application's entry point),
// the cache path, the IM server addresses (the stored "server" override, else built from the
// application server's host) and the offline-push settings of sent messages. Static state.
#pragma once

#include "models/message.h"

#include <QString>
#include <functional>

namespace velmora_common {

class Config {
public:
    // IM-side start-up, once, on the UI thread, after the application object exists and the
    // application server's address (ServerAddress) is set: sets the cache path, opens the
    // preferences store and configures the IM-side HTTP client. The first of these steps that
    // fails skips the others, silently. Then runs `callback` (the rest of the start-up) in every
    // case, without waiting for it.
    static void init(const std::function<void()>& callback);

    // The folder the IM core keeps its data and logs in, ending in "/"; empty until init() has
    // found it.
    static QString cachePath();

    // IM REST base, IM WebSocket and the application server's base for call tokens, read afresh
    // on every call. A stored override is used when it is https/wss, or http/ws on a loopback
    // host; an IPv4 host (the whole host) gives the port form, plain only for loopback; a host
    // name gives the https/wss path form. A stored "server" that is not a JSON object, or a
    // member that is not a text, throws.
    static QString imApiUrl();
    static QString imWsUrl();
    static QString appAuthUrl();

    // Whether the whole host is a dotted IPv4 address.
    static bool _isIP(const QString& host);

    // Made at its first use in the language of that moment, then kept.
    static const OfflinePushInfo& offlinePushInfo();

    // Tests: forget the cache path and everything kept since the first use.
    static void resetForTests();
};

class Urls {
public:
    // appAuthUrl() + "/user/rtc/get_token", fixed at its first use.
    static QString getTokenForRTC();
};

} // namespace velmora_common
