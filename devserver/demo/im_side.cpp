// The demo's upgrade check (the build the demo runs is the newest) and the IM side's call-token
// request, which the client reaches under <base>/im-p.
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"

namespace devserver::demo {

namespace {

inline constexpr auto kRtcTokenPath = "/im-p/user/rtc/get_token";

Reply rtcToken(const RecordedRequest& request)
{
    if (request.header("token") != QByteArray(kToken))
        return Reply::imEnvelope(nullptr, 1501, "token invalid", "登录已过期，请重新登录");
    const Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    if (!body.is_object() || !body.value("room", Json()).is_string())
        return Reply::imEnvelope(nullptr, 1001, "ArgsError", "参数错误");
    return Reply::imEnvelope(Json{{"token", "demo-rtc-token"}, {"roomID", body["room"]},
        {"serverUrl", "loopback://127.0.0.1/demo"}, {"busyLineUserIDList", Json::array()}});
}

} // namespace

void installImSide(DevServer& server)
{
    server.route("GET", "/im-p/api/v1/upgrade/check", signedIn([](const RecordedRequest&) {
        return Reply::envelope(Json{{"downloadAndroidURL", ""}, {"downloadIOSURL", ""}, {"downloadMacOSURL", ""},
            {"downloadWindowsURL", "https://download.tavrix.cn/Tavrix-1.6.8.exe"}, {"downloadLinuxURL", ""},
            {"buildVersion", "1.6.8"}, {"needForceUpdate", false}, {"buildUpdateDescription", "当前为最新版本"}});
    }));
    server.route("POST", kRtcTokenPath, rtcToken);
}

} // namespace devserver::demo
