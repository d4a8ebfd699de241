// Short WebSocket intervals, so that the tests of pings, reconnects and the socket wait run fast.
// The answer to a ping gets a quarter of a second: an in-process pong on a loaded machine can take
// longer than a few tens of milliseconds, and a reset then loses frames a test waits for.
#pragma once

#include "utils/socket/websocket_client.h"

inline WebsocketTiming fastSocketTiming()
{
    using namespace std::chrono_literals;
    WebsocketTiming timing;
    timing.ping = 400ms;
    timing.pingCheck = 250ms;
    timing.reconnect = 40ms;
    timing.checkFirstWait = 10ms;
    timing.checkStep = 5ms;
    return timing;
}

// Fast reconnects and socket waits with the usual heartbeat, for tests of pages rather than of pings.
inline WebsocketTiming quietSocketTiming()
{
    WebsocketTiming timing = fastSocketTiming();
    timing.ping = WebsocketTiming().ping;
    timing.pingCheck = WebsocketTiming().pingCheck;
    return timing;
}
