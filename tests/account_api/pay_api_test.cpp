/*
 * Checks creating an order, paying it and reading the wallet log, first through table rows for the
 * shared Operation and BadShape suites, then through one test of the payment amount. An order
 * passes from create, which reads it from the answer, to pay, which sends it under other key names
 * and gives back the URL text. The amount test works on the fixture's local server and counts its
 * requests to prove that a refused amount stays on the client.
 */
#include "operation_case.h"

#include "services/pay_api.h"

namespace account_api_test {
namespace {

using devserver::Reply;
using testing_support::await;

// The answer spells its keys ServiceSn and ServiceType; the Pay row shows the same order going out
// as service_sn and service_type, so the model's own toJson is not the request body.
const Json kOrder
    = Json::parse(R"({"ServiceSn":"OD2025100001","ServiceType":"oneapi","price":5000,"desc":"AI 额度充值"})");

// Changes the price of an otherwise complete order, so a refusal can be due to nothing but the
// amount.
OrderModel order(qint64 price)
{
    OrderModel made = OrderModel::fromJson(kOrder);
    made.price = price;
    return made;
}

// The `empty` order of Create is a default OrderModel, whose members are unset; it is not an order
// with price 0.
INSTANTIATE_TEST_SUITE_P(PayAPI, Operation,
    ::testing::Values(OperationCase{.name = "Create",
                          .method = "POST",
                          .path = "/im-p/api/v1/order/create",
                          .run = op([] {
                              return PayAPI::create(Json{{"price", 5000}});
                          }),
                          .sent = R"({"price":5000})",
                          .data = kOrder,
                          .result = kOrder,
                          .empty = OrderModel{}.toJson(),
                          .busy = "加载中..."},
        OperationCase{.name = "Pay",
            .method = "POST",
            .path = "/app/pay/wxQr",
            .run = op([] { return PayAPI::pay(OrderModel::fromJson(kOrder)); }),
            .sent = R"({"service_sn":"OD2025100001","service_type":"oneapi","price":5000,"desc":"AI 额度充值"})",
            .data = Json{{"url", "weixin://wxpay/bizpayurl?pr=abc"}},
            .result = "weixin://wxpay/bizpayurl?pr=abc",
            .empty = "",
            .busy = "加载中..."}),
    caseName);

INSTANTIATE_TEST_SUITE_P(UserAPI, Operation,
    ::testing::Values(OperationCase{.name = "Log",
        .method = "POST",
        .path = "/im-p/api/v1/user/wallet/log",
        .run = op([] {
            // Three rows are answered and two are expected. The text "50.00" reads as 50.0 and the
            // number 12 as 12.0; readAs builds the expected rows through the model, so the members
            // they lack are written the way the model writes them.
            return UserAPI::log(Json{{"type", "1,3"}, {"page", 0}});
        }),
        .sent = R"({"type":"1,3","page":0})",
        // A row without a price cannot be read: it is left out, the others are shown.
        .data = Json::parse(
            R"([{"type":1,"content":"充值 ＄50","price":"50.00"},{"type":2,"model_name":"qwen"},{"type":3,"price":12}])"),
        .result = Json::array({readAs<UserLogModel>(Json{{"type", 1}, {"content", "充值 ＄50"}, {"price", 50.0}}),
            readAs<UserLogModel>(Json{{"type", 3}, {"price", 12.0}})}),
        .empty = Json::array(),
        .toast = false}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Wallet, BadShape,
    ::testing::Values(BadShapeCase{"LogNotAList", "POST", "/im-p/api/v1/user/wallet/log", op([] {
                                       return UserAPI::log(Json{{"type", "2"}, {"page", 0}});
                                   }),
                          Json::object()},
        BadShapeCase{"OrderAsAList", "POST", "/im-p/api/v1/order/create", op([] {
                         return PayAPI::create(Json{{"price", 100}});
                     }),
            Json::array()},
        BadShapeCase{
            "PayWithoutUrl", "POST", "/app/pay/wxQr", op([] { return PayAPI::pay(order(100)); }), Json::object()}),
    badShapeName);

// An amount that is not a positive whole number of fen never goes out.
TEST_F(NetworkTest, PaymentAmountsThatAreNotPositiveAreNotSent)
{
    signIn();
    // Both paths are set up to succeed, so an amount that slipped through would give a filled
    // order or a URL instead of the empty value expected below.
    server.answer("POST", "/im-p/api/v1/order/create", Reply::envelope(kOrder));
    server.answer("POST", "/app/pay/wxQr", Reply::envelope(Json{{"url", "weixin://x"}}));
    // Zero, a negative number, a fraction, a text and null are refused alike. The text "100" is
    // refused although it spells a valid amount.
    for (const Json& price : {Json(0), Json(-100), Json(12.5), Json("100"), Json(nullptr)}) {
        // A fresh overlay for each price, or the message left by the previous price would satisfy
        // the text check.
        Overlay::resetInstance();
        EXPECT_EQ(await(PayAPI::create(Json{{"price", price}})), OrderModel{}) << price.dump();
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("支付金额必须大于0"));
    }
    EXPECT_EQ(await(PayAPI::create(Json::object())), OrderModel{});
    // The default OrderModel has no price set at all, which pay must treat like a price that is
    // too small.
    for (const OrderModel& bad : {order(0), order(-1), OrderModel{}})
        EXPECT_EQ(await(PayAPI::pay(bad)), QString());
    EXPECT_TRUE(server.requests().isEmpty());

    // 100.0 is a floating-point value but a whole number, so it is accepted, unlike 12.5 above.
    // The next line takes 1, the smallest amount allowed.
    EXPECT_EQ(await(PayAPI::create(Json{{"price", 100.0}})), OrderModel::fromJson(kOrder));
    EXPECT_EQ(await(PayAPI::pay(order(1))), QStringLiteral("weixin://x"));
    // Exactly the two accepted calls arrived, so none of the earlier ones was sent late.
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
} // namespace account_api_test
