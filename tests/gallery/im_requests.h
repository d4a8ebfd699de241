// The client's requests to the IM worker whose answers have not come back: once installed, every
// request passes through a port of the relay, which counts it and hands its answer on to the
// asker. The IM core answers on a thread of its own, so a page whose list the IM layer fills has
// its data only once none is on its way. Installed when the worker is there (after the IM
// sign-in); the worker's own port is put back when the relay goes.
#pragma once

#include "ports/native_ports.h"

#include <map>
#include <memory>
#include <optional>

class ImRequestRelay {
public:
    ImRequestRelay() = default;
    ~ImRequestRelay();
    ImRequestRelay(const ImRequestRelay&) = delete;
    ImRequestRelay& operator=(const ImRequestRelay&) = delete;

    // Stands between the client and the worker; false while the worker has no port yet.
    bool install();
    // Requests relayed whose answer has not come back.
    int onTheirWay() const { return int(m_asked.size()); }

private:
    void relay(PortMessage& message);

    ReceivePort m_requests;
    std::optional<SendPort> m_worker;
    // A port of its own for each request on its way, by its number.
    std::map<int64_t, std::unique_ptr<ReceivePort>> m_asked;
};
