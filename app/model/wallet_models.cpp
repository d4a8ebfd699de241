#include "model/wallet_models.h"

OrderModel OrderModel::fromJson(const Json& json)
{
    // A read order has every member; a missing one takes its empty value.
    OrderModel order = record_fields::fromJson<OrderModel>(json, kName);
    order.serviceSn = order.serviceSn.value_or(QString());
    order.serviceType = order.serviceType.value_or(QString());
    order.price = order.price.value_or(0);
    order.desc = order.desc.value_or(QString());
    return order;
}
