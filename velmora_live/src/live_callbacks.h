// The operations a call page calls back, bound by the call handling to one call's signal.
#pragma once

#include "models/api_resp.h"
#include "models/user_info.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <optional>

struct LiveCallbacks {
    // Sends the invitation and yields the room credentials.
    std::function<QCoro::Task<velmora_common::SignalingCertificate>()> onDialSingle;
    std::function<QCoro::Task<bool>()> onTapCancel;
    std::function<QCoro::Task<void>(bool sendSignal)> onTapHangup;
    // Stops the ring and closes the call client.
    std::function<void()> onClose;
    std::function<void()> startRinging;
    std::function<void()> stopRinging;
    std::function<void()> onBusyLine;
    std::function<void(std::exception_ptr error)> onError;
    std::function<QCoro::Task<std::optional<UserInfo>>(QString userID)> onSyncUserInfo;
};
