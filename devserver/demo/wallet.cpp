// The demo wallet: payment orders, their WeChat Pay QR content and the usage log.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <memory>

namespace devserver::demo {

namespace {

// Rows of the log, newest first: 14 top-ups and 14 spending rows, ten to a page.
constexpr int kWalletLogRows = 14;
// With 14 rows, page 0 holds rows 0 to 9, page 1 holds rows 10 to 13, and later pages come back as
// an empty array.
constexpr int kWalletLogPage = 10;

// Each value is computed from the index alone, so asking for a page again gives the same rows. Any
// type other than "2" yields a top-up row.
Json walletLogRow(const std::string& type, int index)
{
    // Each row is one day (86400 seconds) older than the one before, which keeps the log newest
    // first.
    const long long createdAt = 1744333200 - index * 86400LL;
    if (type == "2") {
        const int prompt = 1200 + index * 137;
        const int completion = 480 + index * 61;
        // The price is text in rows 0, 3, 6 and so on, and a number in the others (0.04 in row 1),
        // so readers must accept both. Row 0 has quota 1200 + 480 = 1680.
        return {{"channel", 1}, {"completion_tokens", completion}, {"created_at", createdAt}, {"id", 200 - index},
            {"model_name", index % 2 ? "deepseek-chat" : "qwen-plus"}, {"prompt_tokens", prompt},
            {"quota", prompt + completion}, {"price", index % 3 ? Json(0.02 * (index + 1)) : Json("0.06")},
            {"token_name", "tavrix"}, {"type", 2}, {"user_id", 3201}, {"username", "13800138000"}};
    }
    // Row 0 is a 50 yuan top-up with quota 2500000. Rows 3, 7 and 11 carry type 3, the others type
    // 1.
    const int yuan = index % 2 ? 20 : 50;
    return {{"channel", 0}, {"content", "在线充值 ＄" + std::to_string(yuan) + ".00"}, {"created_at", createdAt},
        {"id", 100 - index}, {"quota", yuan * 50000}, {"price", std::to_string(yuan) + ".00"},
        {"type", index % 4 == 3 ? 3 : 1}, {"user_id", 3201}, {"username", "13800138000"}};
}

// One page of the log of that type ("1,3" top-ups, "2" spending).
Json walletLogPage(const std::string& type, long long page)
{
    Json rows = Json::array();
    for (long long index = page * kWalletLogPage; index < (page + 1) * kWalletLogPage && index < kWalletLogRows;
         ++index)
        rows.push_back(walletLogRow(type, int(index)));
    return rows;
}

} // namespace

void installWallet(DevServer& server)
{
    // Shared, so that the count outlives this function and goes on across requests. The first
    // order gets OD2025100001.
    auto orders = std::make_shared<int>(0);
    server.route("POST", "/im-p/api/v1/order/create", signedIn([orders](const RecordedRequest& request) {
        // A missing price falls back to 0 and is refused along with negative ones.
        const long long price = numberOf(bodyOf(request), "price", 0);
        if (price <= 0)
            return Reply::failure(1, "金额不正确");
        return Reply::envelope(Json{{"ServiceSn", "OD2025" + std::to_string(100000 + ++*orders)},
            {"ServiceType", "oneapi_recharge"}, {"price", price}, {"desc", "AI 额度充值"}});
    }));
    // Orders are not stored, so the number is not looked up: any non-empty one gets a code with
    // the number at its end.
    server.route("POST", "/app/pay/wxQr", signedIn([](const RecordedRequest& request) {
        const std::string sn = textOf(bodyOf(request), "service_sn");
        if (sn.empty())
            return Reply::failure(1, "订单不存在");
        return Reply::envelope(Json{{"url", "weixin://wxpay/bizpayurl?pr=demo" + sn}});
    }));
    server.route("POST", "/im-p/api/v1/user/wallet/log", signedIn([](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        return Reply::envelope(walletLogPage(textOf(body, "type"), numberOf(body, "page")));
    }));
}

} // namespace devserver::demo
