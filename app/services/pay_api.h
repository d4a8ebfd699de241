// The wallet on the application server: a payment order and its WeChat Pay QR content (PayAPI)
// and the usage log (UserAPI). Stateless; a failed request ends an operation with ErrorEntity.
// A payment is PayAPI.create with the amount, then PayAPI.pay with the order it returned.
#pragma once

#include "model/wallet_models.h"

#include <QCoroTask>
#include <QList>

class PayAPI {
public:
    // {"price": the amount in fen}; "加载中...". An order with no member set on failure, and
    // without sending anything when the amount is not a positive whole number.
    static QCoro::Task<OrderModel> create(Json map);
    // Sends the order as {"service_sn", "service_type", "price", "desc"}; "加载中...". The
    // content of the QR code ("data.url"); the empty text on failure, and without sending anything
    // when the order's amount is not positive.
    static QCoro::Task<QString> pay(OrderModel order);
};

class UserAPI {
public:
    // {"type": "1,3" (top-ups) or "2" (spending), "page" (from 0)}: the page's rows; a row that
    // cannot be read is logged and left out. An empty list, silently, on failure; a "data" that is
    // no list fails the operation.
    static QCoro::Task<QList<UserLogModel>> log(Json map);
};
