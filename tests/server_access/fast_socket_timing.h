// Short WebSocket intervals, so that the tests of pings, reconnects and the socket wait run fast.
#pragma once

#include "utils/socket/websocket_client.h"

inline WebsocketTiming fastSocketTiming()
{
    using namespace std::chrono_literals;
    WebsocketTiming timing;
    timing.ping = 150ms;
    timing.pingCheck = 60ms;
    timing.reconnect = 40ms;
    timing.checkFirstWait = 10ms;
    timing.checkStep = 5ms;
    return timing;
}
