/*
 * Pins the account calls (login, open ids, profile, credit account, password, feedback, friend
 * lookup) to exact requests and results. A row of the first table makes the same call against
 * three scripted answers: success with the row's data, a failure envelope with code 7, and status
 * 500. A row of the second table gets a success envelope whose data does not fit, and the call
 * must throw. The two tests at the end script the server themselves, to look at the request
 * headers before sign-in and at the log.
 */
#include "operation_case.h"

#include "services/login_api.h"

#include <QCryptographicHash>

namespace account_api_test {
namespace {

using devserver::Reply;
using testing_support::await;

// Used both as the answer's data and, through readAs, as the source of the expected result, so
// defaults the model adds or keys it leaves out agree on both sides.
const Json kProfile = Json::parse(R"({"id":10002,"nickname":"周航","dept_id":11,"post_ids":"4"})");

Json loginBody()
{
    // The caller hashes, not LoginAPI::login: "123456" becomes the 32 lowercase hex digits in the
    // Login row's sent text, and hashing once more inside the call would break that row.
    const QByteArray md5 = QCryptographicHash::hash(QByteArray("123456"), QCryptographicHash::Md5).toHex();
    return {{"account", "13800138000"}, {"password", md5.toStdString()}, {"platform", 3}, {"code", "827"}};
}

// Names must be unique within this table, since googletest refuses duplicates. In the rows for
// user_one_api the price may come as a number or as text: 47 is read as 47.0 and "47.25" as 47.25,
// while other keys absent from the answer come back as null. A login answer without "code" gives
// an empty text there instead.
INSTANTIATE_TEST_SUITE_P(LoginAPI, Operation,
    ::testing::Values(
        OperationCase{.name = "Login",
            .method = "POST",
            .path = "/app/sys/user/login",
            .run = op([] { return LoginAPI::login(loginBody()); }),
            .sent
            = R"({"account":"13800138000","password":"e10adc3949ba59abbe56e057f20f883e","platform":3,"code":"827"})",
            .data = Json{{"im_token", "im-1"}, {"token", "tok-1"}, {"user_id", 10001}},
            .result = Json::parse(R"({"im_token":"im-1","token":"tok-1","user_id":10001,"code":""})"),
            .empty = LoginResponseModel{}.toJson(),
            .successToast = "登录成功"},
        OperationCase{.name = "OpenIdWithoutQuery",
            .method = "GET",
            .path = "/app/sys/user/user_open",
            .run = op([] { return LoginAPI::getOpenId(); }),
            .sent = "{}",
            .data = Json::parse(R"({"list":[{"id":2001,"contact_user_id":10001}]})"),
            .result = Json::parse(R"({"list":[{"id":2001,"contact_user_id":10001}]})"),
            .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "OpenIdWithQuery",
            .method = "GET",
            .path = "/app/sys/user/user_open",
            .run = op([] {
                return LoginAPI::getOpenId(Json{{"key", "val"}});
            }),
            .sent = R"({"key":"val"})",
            .data = Json::parse(R"({"list":[]})"),
            .result = Json::parse(R"({"list":[]})"),
            .empty = Json::parse(R"({"list":[]})")},
        OperationCase{.name = "UserInfo",
            .method = "GET",
            .path = "/app/sys/user/info",
            .run = op([] {
                return LoginAPI::getUserInfo(Json{{"key", "val"}});
            }),
            .sent = R"({"key":"val"})",
            .data = kProfile,
            .result = readAs<MyUserInfoResponseModel>(kProfile),
            .empty = MyUserInfoResponseModel{}.toJson()},
        OperationCase{.name = "UserOpenInfo",
            .method = "GET",
            .path = "/app/sys/user/user_open_info",
            .run = op([] {
                // The id is given as a number but expected as "10002", because a GET carries it in
                // the query, where values are text.
                return LoginAPI::getUserOpenInfo(Json{{"user_id", 10002}});
            }),
            .sent = R"({"user_id":"10002"})",
            .data = kProfile,
            .result = readAs<MyUserInfoResponseModel>(kProfile),
            .empty = MyUserInfoResponseModel{}.toJson()},
        OperationCase{.name = "UserOneInfoPriceAsNumber",
            .method = "GET",
            .path = "/app/sys/user/user_one_api",
            .run = op([] { return LoginAPI::getUserOneInfo(); }),
            .sent = "{}",
            .data = Json{{"id", 5}, {"oneapi_quote", 2350000}, {"oneapi_quote_price", 47}},
            .result = Json::parse(R"({"id":5,"key":null,"oneapi_quote":2350000,"oneapi_quote_price":47.0,)"
                                  R"("oneapi_use_quote":null,"oneapi_user_id":null,"token":null})"),
            .empty = UserOneApiModel{}.toJson()},
        OperationCase{.name = "UserOneInfoPriceAsText",
            .method = "GET",
            .path = "/app/sys/user/user_one_api",
            .run = op([] { return LoginAPI::getUserOneInfo(); }),
            .sent = "{}",
            .data = Json{{"oneapi_quote_price", "47.25"}},
            .result = Json::parse(R"({"id":null,"key":null,"oneapi_quote":null,"oneapi_quote_price":47.25,)"
                                  R"("oneapi_use_quote":null,"oneapi_user_id":null,"token":null})"),
            .empty = UserOneApiModel{}.toJson()},
        OperationCase{.name = "UpdateUserInfo",
            .method = "POST",
            .path = "/app/sys/user/user_edit",
            .run = op([] {
                // A POST body keeps its types: dept_id stays a number, post_id stays the text
                // "3,4", and the empty remark is still sent. The result is the envelope's code, so
                // 0 means success and a failure gives 7.
                return LoginAPI::updateUserInfo(
                    Json{{"name", "林晓"}, {"avatar", "a.png"}, {"dept_id", 11}, {"post_id", "3,4"}, {"remark", ""}});
            }),
            .sent = R"({"name":"林晓","avatar":"a.png","dept_id":11,"post_id":"3,4","remark":""})",
            .data = std::nullopt,
            .result = 0,
            .empty = 7},
        OperationCase{.name = "UpdatePwd",
            .method = "POST",
            .path = "/app/sys/user/update_password",
            .run = op([] {
                return LoginAPI::updatePwd(
                    Json{{"old_password", "a"}, {"new_password", "b"}, {"re_new_password", "b"}});
            }),
            .sent = R"({"old_password":"a","new_password":"b","re_new_password":"b"})",
            .data = std::nullopt,
            .result = true,
            .empty = false},
        OperationCase{.name = "SnAsText",
            .method = "GET",
            .path = "/app/base/getSn",
            .run = op([] {
                // The empty prefix must still go out as a query item; if it were dropped, sentOf
                // would give {} and the row would fail. The result is the bare "sn" text, not the
                // object around it.
                return BaseAPI::getSn(Json{{"prefix", ""}});
            }),
            .sent = R"({"prefix":""})",
            .data = Json{{"sn", "BG202504011001"}},
            .result = "BG202504011001",
            .empty = ""},
        OperationCase{.name = "SnAsNumber",
            .method = "GET",
            .path = "/app/base/getSn",
            .run = op([] {
                // A numeric "sn" is turned into text, so 1024 gives "1024" and callers handle one
                // type.
                return BaseAPI::getSn(Json{{"prefix", ""}});
            }),
            .sent = R"({"prefix":""})",
            .data = Json{{"sn", 1024}},
            .result = "1024",
            .empty = ""},
        OperationCase{.name = "Feedback",
            .method = "POST",
            .path = "/im-p/api/v1/feedback/add",
            .run = op([] {
                // The result is the answer's code and msg together, on success and on failure
                // alike, so the caller must look at code. With toast set to false the failure's
                // msg must not be shown; it reaches the caller in the result instead. A status 500
                // still raises the notice.
                return FeedbackAPI::feedback(Json{{"type", "99"}, {"content", ""}, {"images", ""}});
            }),
            .sent = R"({"type":"99","content":"","images":""})",
            .data = std::nullopt,
            .result = Json{{"code", 0}, {"msg", "success"}},
            .empty = Json{{"code", 7}, {"msg", "操作失败"}},
            .toast = false},
        OperationCase{.name = "FriendByPhone",
            .method = "POST",
            .path = "/app/sys/user/user_simple_list",
            .run = op([] {
                return FriendAPI::getFriendByPhone(Json{{"mobile", "13800138001"}});
            }),
            .sent = R"({"mobile":"13800138001"})",
            .data = Json::parse(R"({"list":[{"id":10002,"avatar":"","nickname":"周航"}]})"),
            .result = Json::parse(R"({"list":[{"id":10002,"avatar":"","nickname":"周航"}]})"),
            .empty = Json::parse(R"({"list":[]})")}),
    caseName);

// The price is the one required key of these credit account answers: a missing price or the
// non-numeric text "四十七" fails the call, though the table above accepts "47.25" and a missing id.
// Likewise "list" must be an array, so the text "2001" is not taken as a single entry.
INSTANTIATE_TEST_SUITE_P(LoginAPI, BadShape,
    ::testing::Values(BadShapeCase{"UserOneInfoWithoutPrice", "GET", "/app/sys/user/user_one_api",
                          op([] { return LoginAPI::getUserOneInfo(); }), Json{{"id", 5}, {"oneapi_quote", 1}}},
        BadShapeCase{"UserOneInfoPriceNotNumeric", "GET", "/app/sys/user/user_one_api",
            op([] { return LoginAPI::getUserOneInfo(); }), Json{{"oneapi_quote_price", "四十七"}}},
        BadShapeCase{"ProfileNotAnObject", "GET", "/app/sys/user/info", op([] {
                         return LoginAPI::getUserInfo(Json{{"key", "val"}});
                     }),
            Json::array()},
        BadShapeCase{"OpenIdListNotAList", "GET", "/app/sys/user/user_open", op([] { return LoginAPI::getOpenId(); }),
            Json{{"list", "2001"}}}),
    badShapeName);

TEST_F(NetworkTest, LoginBeforeSignInSendsItsOwnContentType)
{
    // signIn() is left out on purpose: with an empty token model the request must carry no
    // Authorization header.
    Global::token = UserTokenModel{};
    server.answer("POST", "/app/sys/user/login", Reply::failure(1, "账号或密码错误"));
    const LoginResponseModel answer = await(LoginAPI::login(loginBody()));
    // A refused login does not throw; it returns a default model, so callers must test for empty
    // tokens.
    EXPECT_TRUE(answer.imToken.isEmpty());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("账号或密码错误"));
    const auto& request = server.requests().front();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_FALSE(request.hasHeader("Authorization"));
}

// The credit account's key and token are credentials: the answer log masks them.
TEST_F(NetworkTest, TheCreditAccountKeyAndTokenAreNeverLogged)
{
    signIn();
    // The price has to be in this answer, here as the text "1.00": without it decoding would fail
    // and the call would throw before the log is read.
    server.answer("GET", "/app/sys/user/user_one_api",
        Reply::envelope(
            Json{{"id", 5}, {"key", "sk-credit-81f2"}, {"oneapi_quote_price", "1.00"}, {"token", "credit-tok-3e9a"}}));
    const UserOneApiModel account = await(LoginAPI::getUserOneInfo());
    EXPECT_EQ(account.key, QStringLiteral("sk-credit-81f2"));
    const QByteArray written = todaysLog();
    // Must come with the two checks below: todaysLog() gives empty bytes when the file can't be
    // opened, and an empty log would satisfy them without showing that the answer was logged at
    // all.
    EXPECT_TRUE(written.contains("/app/sys/user/user_one_api"));
    EXPECT_FALSE(written.contains("sk-credit-81f2"));
    EXPECT_FALSE(written.contains("credit-tok-3e9a"));
}

} // namespace
} // namespace account_api_test
