// The demo's administrator settings: the password check that hands out the grant, and the AI
// model setting "ai_model", kept in memory and written only with the grant.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <memory>

namespace devserver::demo {

namespace {

Json demoModel(const char* label, const char* value, int reasoning, int instructions)
{
    return Json{{"label", label}, {"value", value}, {"visible", 1}, {"maxToken", 8192}, {"temperature", 0.6},
        {"reasoning", reasoning}, {"instructions", instructions}};
}

// Each purpose holds a full copy of a list entry, not a reference to it; two purposes start with
// an empty object instead.
Json demoAiModel()
{
    const Json list = Json::array({demoModel("通义千问 Plus", "qwen-plus", 1, 0),
        demoModel("DeepSeek 对话", "deepseek-chat", 0, 1), demoModel("DeepSeek 推理", "deepseek-reasoner", 0, 0)});
    return Json{{"list", list}, {"frame_model", list[0]}, {"auto_filter_model", list[1]}, {"auto_write_model", list[1]},
        {"expert_model", list[0]}, {"external_resource_model", Json::object()}, {"outline_expert_model", list[2]},
        {"modify_report_model", Json::object()}, {"xlsx_model", list[0]}};
}

} // namespace

void installSettings(DevServer& server)
{
    // The password arrives as its MD5 text and is compared as sent. The grant is a constant, so
    // nothing has to be remembered between this call and an update.
    server.route("POST", "/im-p/api/v1/setting/verify", signedIn([](const RecordedRequest& request) {
        // A wrong password is no refusal: the answer carries no grant.
        if (textOf(bodyOf(request), "password") != kAdminPasswordMd5)
            return Reply::envelope(Json::object());
        return Reply::envelope(Json{{"power_uuid", kPowerUuid}});
    }));
    // Shared by the two routes below, so info answers with what update last stored.
    auto aiModel = std::make_shared<Json>(demoAiModel());
    server.route("POST", "/im-p/api/v1/setting/info", signedIn([aiModel](const RecordedRequest& request) {
        if (textOf(bodyOf(request), "key") != "ai_model")
            return Reply::failure(1, "配置不存在");
        return Reply::envelope(Json{{"key", "ai_model"}, {"config", *aiModel}});
    }));
    server.route("POST", "/im-p/api/v1/setting/update", signedIn([aiModel](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // The grant is checked first, so a malformed request without it gets the permission
        // answer.
        if (textOf(body, "power_uuid") != kPowerUuid)
            return Reply::failure(1, "无权限修改配置");
        // contains must come before the lookup: body is const, and indexing a const object by an
        // absent key is undefined. An accepted config replaces the old one whole, so keys it
        // leaves out are gone from the next info answer.
        if (textOf(body, "key") != "ai_model" || !body.contains("config") || !body["config"].is_object())
            return Reply::failure(1, "配置格式错误");
        *aiModel = body["config"];
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
