// The workspace's check before a send while the project's automatic material filter is on: it
// announces the filter to the knowledge panels ("openAutoFilter", "startAutoFilter",
// "endAutoFilter"), asks the server to match the materials, then waits for the user's "开始撰写".
#pragma once

#include "components/chat_engine/chat_engine_config.h"

#include <QCoroTask>
#include <QPoint>
#include <QSize>
#include <functional>

struct AutoFilterSettings {
    qint64 type = 1; // the filter request's "type"
    // Shows the confirmation and completes with true when the user confirms; by default the
    // "系统提示" card over the active window.
    std::function<QCoro::Task<bool>()> confirm;
    // Shows the knowledge panels before the filter runs; by default fires "openAutoFilter".
    std::function<void()> open;
    // The filter request's "inp" for the send's input (by default the input itself).
    std::function<QString(const QString& inp)> input;
};

ChatEngineConfig::PreSendCheck autoFilterCheck(AutoFilterSettings settings = {});

// The "系统提示" card laid over `window` (the active window when null), centred or at the
// top-left corner `place` gives for the card's size; completes with true when "开始撰写" is
// pressed. The rest of the window stays usable.
QCoro::Task<bool> showAutoFilterConfirm(
    QWidget* window = nullptr, std::function<QPoint(const QWidget* window, QSize card)> place = {});
