/*
 * Starts a wallet payment in two steps and reads the usage log. Both payment steps run the amount
 * through the same check before a request is made, so a bad amount ends with a toast and an empty
 * result. The log is converted row by row, so that a broken row costs just itself.
 */
#include "services/pay_api.h"

#include "framework/overlay.h"
#include "services/api_results.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <cmath>

using api::post;

namespace {

// An amount in fen that may be sent: a whole number above 0. Otherwise says why and gives false.
bool sendable(const Json& price)
{
    // Accepts 100 and 100.0 but not 99.5, nor "100" as text. The isfinite test is needed because
    // infinity equals its own floor and would pass as whole.
    const bool whole = price.is_number_integer()
        || (price.is_number_float() && std::isfinite(price.get<double>())
            && price.get<double>() == std::floor(price.get<double>()));
    // The order matters: `whole` is false for anything that is no number, so get<double> is not
    // reached for a text or null, where it would throw.
    if (whole && price.get<double>() > 0)
        return true;
    Overlay::instance().showToast(QStringLiteral("支付金额必须大于0"));
    return false;
}

} // namespace

QCoro::Task<OrderModel> PayAPI::create(Json map)
{
    if (!sendable(json_read::field(map, "price")))
        co_return OrderModel{};
    // The early co_return makes this a coroutine, where a plain return of the task would not
    // compile; hence co_return co_await.
    co_return co_await api::record<OrderModel>(
        post(QStringLiteral("/im-p/api/v1/order/create"), std::move(map)).busy(api::kLoading));
}

QCoro::Task<QString> PayAPI::pay(OrderModel order)
{
    // The amount is converted once, so the value checked is the very value put into the body.
    const Json price = record_fields::write(order.price);
    if (!sendable(price))
        co_return QString();
    const Json body{{"service_sn", record_fields::write(order.serviceSn)},
        {"service_type", record_fields::write(order.serviceType)}, {"price", price},
        {"desc", record_fields::write(order.desc)}};
    co_return co_await api::text(post(QStringLiteral("/app/pay/wxQr"), body).busy(api::kLoading), "/data/url");
}

QCoro::Task<QList<UserLogModel>> UserAPI::log(Json map)
{
    const Json rows = co_await api::typed(
        post(QStringLiteral("/im-p/api/v1/user/wallet/log"), std::move(map)).silent(), "/data", Json::array());
    QList<UserLogModel> read;
    for (const Json& row : rows) {
        // The try sits inside the loop: if the second of three rows throws, the first and third
        // are still returned, in their order.
        try {
            read.append(UserLogModel::fromJson(row));
        } catch (const std::exception& error) {
            // One unreadable row does not hide the others.
            logger::warning(QStringLiteral("UserAPI.log: skipped row: ") + log_mask::text(error.what()));
        }
    }
    co_return read;
}
