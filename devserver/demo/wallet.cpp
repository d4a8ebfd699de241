// The demo wallet: payment orders, their WeChat Pay QR content and the usage log.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <memory>

namespace devserver::demo {

namespace {

// One top-up and a few spending rows, newest first.
Json logRows(const std::string& type)
{
    if (type == "2")
        return Json::parse(R"([
            {"channel": 1, "completion_tokens": 812, "created_at": 1744333200, "id": 93, "model_name": "qwen-plus",
             "prompt_tokens": 2310, "quota": 3122, "price": "0.06", "token_name": "tavrix", "type": 2,
             "user_id": 3201, "username": "13800138000"},
            {"channel": 1, "completion_tokens": 1530, "created_at": 1744246800, "id": 88, "model_name": "deepseek-chat",
             "prompt_tokens": 4120, "quota": 5650, "price": 0.11, "token_name": "tavrix", "type": 2,
             "user_id": 3201, "username": "13800138000"}])");
    return Json::parse(R"([
        {"channel": 0, "content": "在线充值 ＄50.00", "created_at": 1743728400, "id": 41, "quota": 2500000,
         "price": "50.00", "type": 1, "user_id": 3201, "username": "13800138000"}])");
}

} // namespace

void installWallet(DevServer& server)
{
    auto orders = std::make_shared<int>(0);
    server.route("POST", "/im-p/api/v1/order/create", signedIn([orders](const RecordedRequest& request) {
        const long long price = numberOf(bodyOf(request), "price", 0);
        if (price <= 0)
            return Reply::failure(1, "金额不正确");
        return Reply::envelope(Json{{"ServiceSn", "OD2025" + std::to_string(100000 + ++*orders)},
            {"ServiceType", "oneapi_recharge"}, {"price", price}, {"desc", "AI 额度充值"}});
    }));
    server.route("POST", "/app/pay/wxQr", signedIn([](const RecordedRequest& request) {
        const std::string sn = textOf(bodyOf(request), "service_sn");
        if (sn.empty())
            return Reply::failure(1, "订单不存在");
        return Reply::envelope(Json{{"url", "weixin://wxpay/bizpayurl?pr=demo" + sn}});
    }));
    server.route("POST", "/im-p/api/v1/user/wallet/log", signedIn([](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // One page holds everything: later pages are empty.
        return Reply::envelope(numberOf(body, "page") == 0 ? logRows(textOf(body, "type")) : Json::array());
    }));
}

} // namespace devserver::demo
