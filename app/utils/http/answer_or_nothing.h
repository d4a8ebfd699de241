// Awaits a request whose failure the HTTP layer has already shown to the user: the failure is only
// logged, under the caller's step name, and gives nothing.
#pragma once

#include "utils/log/logger.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

template <typename Answer>
QCoro::Task<std::optional<Answer>> answerOrNothing(const char* step, QCoro::Task<Answer> request)
{
    try {
        co_return co_await std::move(request);
    } catch (const std::exception& error) {
        logger::debug(QLatin1String(step) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}
