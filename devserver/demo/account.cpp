// The demo account: sign-in, the organisation it belongs to and its profile.
#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"

namespace devserver::demo {

namespace {

using Json = nlohmann::ordered_json;

Reply login(const RecordedRequest& request)
{
    const Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    const auto text = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>()
                                                                               : std::string();
    };
    if (text("account") != kAccount || text("password") != kPasswordMd5)
        return Reply::failure(1, "账号或密码错误");
    return Reply::envelope(Json{{"im_token", kImToken}, {"token", kToken}, {"user_id", kUserId}, {"code", ""}});
}

const Json& profile()
{
    static const Json user{{"id", kUserId}, {"avatar", ""}, {"username", kAccount}, {"nickname", "林晓"},
        {"email", "linxiao@example.cn"}, {"mobile", kAccount}, {"sex", 2}, {"remark", "专注项目管理与知识沉淀"},
        {"dept_id", 11}, {"post_ids", "3"}, {"dept", "产品研发部"}, {"post", "项目经理"},
        {"open", "星河智造科技有限公司"}};
    return user;
}

} // namespace

void installAccount(DevServer& server)
{
    server.route("POST", "/app/sys/user/login", login);
    server.route("GET", "/app/sys/user/user_open", signedIn([](const RecordedRequest&) {
        return Reply::envelope(
            Json{{"list", {{{"id", kOpenId}, {"name", "星河智造科技有限公司"}, {"contact_user_id", kUserId}}}}});
    }));
    server.route(
        "GET", "/app/sys/user/info", signedIn([](const RecordedRequest&) { return Reply::envelope(profile()); }));
}

} // namespace devserver::demo
