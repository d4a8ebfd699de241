/*
 * Loads the log rows page by page and turns their fields into display text. onInit() takes type
 * and title from the route and starts log(), which resets the list and fetches page 0; loadMore()
 * appends the following pages. Both share the loading flag, so only one request runs at a time,
 * and both notify watchers when they start and when they finish.
 */
#include "pages/vip/components/log/log_controller.h"

#include "framework/router.h"
#include "services/pay_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QDateTime>
#include <QPointer>
#include <charconv>

void LogController::onInit()
{
    _initData();
}

void LogController::_initData()
{
    const RouteArguments arguments = Router::instance().arguments();
    type = arguments.value(QStringLiteral("type")).toString();
    logger::debug(
        QStringLiteral("initData type=%1 title=%2").arg(type, arguments.value(QStringLiteral("title")).toString()));
    title = arguments.contains(QStringLiteral("title")) ? arguments.value(QStringLiteral("title")).toString()
                                                        : QStringLiteral("充值记录");
    // Not awaited: the coroutine runs up to its first suspension and finishes later, reporting
    // through update().
    log();
    update();
}

QCoro::Task<void> LogController::log()
{
    if (loading)
        co_return;
    // The controller can be destroyed while the request is pending, so members may be touched
    // after the co_await only once this pointer has been checked.
    QPointer self(this);
    rows.clear();
    page = 0;
    hasMore = true;
    loading = true;
    update();
    try {
        auto requestBody = Json{{"type", type.toStdString()}, {"page", 0}};
        const QList<UserLogModel> first = co_await UserAPI::log(std::move(requestBody));
        if (!self)
            co_return;
        rows = first;
        // Ten rows suggest another page; nine mean this was the last.
        hasMore = first.size() >= kPageSize;
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("Error loading logs: ") + log_mask::text(error.what()));
        if (!self)
            co_return;
        rows.clear();
        hasMore = false;
    }
    loading = false;
    update();
}

// The page number advances only after a non-empty answer. With exactly 20 rows, pages 0 and 1 are
// full, and the empty page 2 ends the list.
QCoro::Task<void> LogController::loadMore()
{
    if (!hasMore || loading)
        co_return;
    QPointer self(this);
    loading = true;
    update();
    try {
        auto requestBody = Json{{"type", type.toStdString()}, {"page", page + 1}};
        const QList<UserLogModel> next = co_await UserAPI::log(std::move(requestBody));
        if (!self)
            co_return;
        if (next.isEmpty()) {
            hasMore = false;
        } else {
            rows.append(next);
            ++page;
            hasMore = next.size() >= kPageSize;
        }
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("Error loading more logs: ") + log_mask::text(error.what()));
        if (!self)
            co_return;
        // A failure stops further paging, and the rows already loaded stay. Only log() sets
        // hasMore again.
        hasMore = false;
    }
    loading = false;
    update();
}

QString LogController::formatLogContent(const UserLogModel& row)
{
    // value_or() returns a copy, so the replacement leaves the row itself unchanged.
    if (row.type == 1 || row.type == 3)
        return row.content.value_or(QString()).replace(QChar(0xFF04), QChar(0xFFE5));
    return QStringLiteral("提示词消耗:%1 回答消耗:%2 ")
        .arg(row.promptTokens.value_or(0))
        .arg(row.completionTokens.value_or(0));
}

QString LogController::formatPrice(double price)
{
    // The shortest text that reads back as the same double; exponent form below 1e-6.
    char buffer[64];
    const double magnitude = price < 0 ? -price : price;
    // Zero is kept out of the exponent form; it is written as "0" and then becomes "0.0".
    const auto format = magnitude != 0 && magnitude < 1e-6 ? std::chars_format::scientific : std::chars_format::fixed;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, price, format);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (format == std::chars_format::scientific) {
        // "1e-07" -> "1e-7"
        const qsizetype exponent = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(exponent);
        QString power = text.mid(exponent + 1);
        const bool negative = power.startsWith(QLatin1Char('-'));
        // Drops the sign and the leading zeros but keeps at least one digit: "1.5e-07" splits into
        // "1.5" and "-07" and ends as "1.5e-7".
        power.remove(0, power.startsWith(QLatin1Char('-')) || power.startsWith(QLatin1Char('+')) ? 1 : 0);
        while (power.size() > 1 && power.startsWith(QLatin1Char('0')))
            power.remove(0, 1);
        text = mantissa + QStringLiteral("e") + (negative ? QStringLiteral("-") : QString()) + power;
    } else if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return QStringLiteral("￥") + text;
}

QString LogController::formatTime(std::optional<qint64> seconds)
{
    // The input is whole seconds, so the milliseconds read "000"; an absent time shows the start
    // of 1970 in local time.
    return QDateTime::fromMSecsSinceEpoch(seconds.value_or(0) * 1000)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
