// The demo account: sign-in, the organisation it belongs to, its profile and password, its AI
// credit, other users' profiles, serial numbers and feedback.
#include "devserver/demo/demo.h"
#include "devserver/demo/people.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QDate>
#include <memory>
#include <string_view>

namespace devserver::demo {

namespace {

// What the account's handlers change between requests. One instance is shared by the routes that
// capture it, so an edited profile or a new password shows in the following answers until the
// server is gone.
struct AccountState {
    std::string passwordMd5 = kPasswordMd5;
    Json profile{{"id", kUserId}, {"avatar", ""}, {"username", kAccount}, {"nickname", "林晓"},
        {"email", "linxiao@example.cn"}, {"mobile", kAccount}, {"sex", 2}, {"remark", "专注项目管理与知识沉淀"},
        {"dept_id", 11}, {"post_ids", "3"}, {"dept", "产品研发部"}, {"post", "项目经理"},
        {"open", "星河智造科技有限公司"}};
    // Serial numbers handed out so far. It is raised before use and restarts neither with the date
    // nor with the prefix.
    int serial = 0;
};

// Gives another person the same keys as AccountState::profile, so both answers of user_open_info
// have one shape. Email, sex, remark and post_ids are filled with blank values.
Json profileOf(const Person& person)
{
    return {{"id", person.id}, {"avatar", ""}, {"username", person.mobile}, {"nickname", person.nickname},
        {"email", ""}, {"mobile", person.mobile}, {"sex", 0}, {"remark", ""}, {"dept_id", person.deptId},
        {"post_ids", ""}, {"dept", person.dept}, {"post", person.post}, {"open", "星河智造科技有限公司"}};
}

// POST /app/sys/user/user_edit: name, avatar, dept_id, post_id, remark.
Reply editProfile(AccountState& state, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const std::string name = textOf(body, "name");
    // Refused before the first assignment, so a failed edit leaves the profile as it was.
    if (name.empty())
        return Reply::failure(1, "昵称不能为空");
    state.profile["nickname"] = name;
    state.profile["avatar"] = textOf(body, "avatar");
    state.profile["dept_id"] = numberOf(body, "dept_id");
    // The request says "post_id", but the profile keeps and returns it as "post_ids".
    state.profile["post_ids"] = textOf(body, "post_id");
    state.profile["remark"] = textOf(body, "remark");
    return Reply::envelope(std::nullopt);
}

// POST /app/sys/user/update_password: the three MD5 digests.
Reply changePassword(AccountState& state, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    // The old password is checked first, so a wrong one is reported even when the two new ones
    // differ as well. The digests are compared as plain text, letter case included.
    if (textOf(body, "old_password") != state.passwordMd5)
        return Reply::failure(1, "原密码错误");
    if (textOf(body, "new_password") != textOf(body, "re_new_password"))
        return Reply::failure(1, "两次输入的新密码不一致");
    // Sign-in compares with this same member, so the new digest is needed from the next login on.
    state.passwordMd5 = textOf(body, "new_password");
    return Reply::envelope(std::nullopt);
}

} // namespace

void installAccount(DevServer& server)
{
    // The handlers run after this function has returned, so they hold the state through the shared
    // pointer.
    auto state = std::make_shared<AccountState>();
    // The one route here without signedIn, since it is where the client gets its token. A wrong
    // account and a wrong password get the same message.
    server.route("POST", "/app/sys/user/login", [state](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (textOf(body, "account") != kAccount || textOf(body, "password") != state->passwordMd5)
            return Reply::failure(1, "账号或密码错误");
        return Reply::envelope(Json{{"im_token", kImToken}, {"token", kToken}, {"user_id", kUserId}, {"code", ""}});
    });
    server.route("GET", "/app/sys/user/user_open", signedIn([](const RecordedRequest&) {
        return Reply::envelope(Json{{"list",
            {{{"id", kOpenId}, {"name", "星河智造科技有限公司"}, {"invate", "XHZZ2025"},
                {"contact_user_id", kUserId}}}}});
    }));
    server.route("GET", "/app/sys/user/info",
        signedIn([state](const RecordedRequest&) { return Reply::envelope(state->profile); }));
    server.route("GET", "/app/sys/user/user_open_info", signedIn([state](const RecordedRequest& request) {
        const long long id = queryNumber(request, "user_id");
        // The signed-in user is answered from the state rather than from the list of people, so
        // edits made through user_edit are seen here too.
        if (id == kUserId)
            return Reply::envelope(state->profile);
        const Person* person = personById(id);
        return person ? Reply::envelope(profileOf(*person)) : Reply::failure(1, "用户不存在");
    }));
    server.route("GET", "/app/sys/user/user_one_api", signedIn([](const RecordedRequest&) {
        return Reply::envelope(
            Json{{"id", 501}, {"key", "demo-credit-key"}, {"oneapi_quote", 2350000}, {"oneapi_quote_price", "47.00"},
                {"oneapi_use_quote", 650000}, {"oneapi_user_id", 3201}, {"token", "demo-credit-token"}});
    }));
    server.route("POST", "/app/sys/user/user_edit",
        signedIn([state](const RecordedRequest& request) { return editProfile(*state, request); }));
    server.route("POST", "/app/sys/user/update_password",
        signedIn([state](const RecordedRequest& request) { return changePassword(*state, request); }));
    server.route("GET", "/app/base/getSn", signedIn([state](const RecordedRequest& request) {
        const std::string date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
        // Prefix, date and running number: with prefix "XM", the first call on 10 April 2025 gives
        // "XM202504101001" and the second ends in 1002. The number has four digits up to the
        // 8999th call.
        return Reply::envelope(
            Json{{"sn", queryText(request, "prefix") + date + std::to_string(1000 + ++state->serial)}});
    }));
    server.route("POST", "/im-p/api/v1/feedback/add",
        signedIn([](const RecordedRequest&) { return Reply::envelope(std::nullopt, 0, "提交成功"); }));
    server.route("POST", "/app/sys/user/user_simple_list", signedIn([](const RecordedRequest& request) {
        const std::string mobile = textOf(bodyOf(request), "mobile");
        // Created as an array so that a search without matches answers [] and not null.
        Json found = Json::array();
        // Matches from the start of the number, so "138" finds each mobile beginning with it.
        // Every string starts with an empty one, so an empty search is ruled out separately, or it
        // would list everybody. The signed-in user is left out.
        for (const Person& person : people())
            if (!mobile.empty() && std::string_view(person.mobile).starts_with(mobile) && person.id != kUserId)
                found.push_back(pickerRow(person));
        return Reply::envelope(Json{{"list", found}});
    }));
}

} // namespace devserver::demo
