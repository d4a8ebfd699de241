// The IM listener interface: a listener registered with VelmoraManager receives every IM event
// through these operations on the UI thread. Every operation does nothing unless overridden.
#pragma once

#include <cstdint>
#include <optional>

class VelmoraListener {
public:
    virtual ~VelmoraListener() = default;

    virtual void onConnecting() { }
    virtual void onConnectSuccess() { }
    virtual void onConnectFailed(std::optional<int64_t> /*errCode*/) { }
    virtual void onKickedOffline() { }
    virtual void onSyncServerStart() { }
    virtual void onSyncServerFinish() { }
    virtual void onSyncServerFailed() { }
    virtual void onTotalUnreadMessageCountChanged(int64_t /*count*/) { }
};
