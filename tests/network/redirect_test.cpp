// Redirects of the application server's answers: followed within its origin, the body sent once
// per hop (307 and 308 keep the method and the body, 303 goes on as a GET without it), refused to
// another origin; and connections kept alive between requests.
#include "network_fixture.h"

#include "requests_sent.h"

namespace {

using devserver::Reply;
using testing_support::await;

class RedirectTest : public NetworkTest { };

TEST_F(RedirectTest, ASameOriginRedirectOfThePostIsFollowedWithItsBodyOncePerHop)
{
    signIn();
    server.answer("POST", "/app/sys/user/login", Reply::status(307).withHeader("Location", "/app/sys/user/login/a"));
    server.answer("POST", "/app/sys/user/login/a", Reply::status(308).withHeader("Location", "b"));
    server.answer("POST", "/app/sys/user/login/b", Reply::envelope(Json{{"token", "t"}}));
    const Json body{{"account", "13800138000"}, {"password", "e10adc3949ba59abbe56e057f20f883e"}};
    // The toolkit's own client lost about half of such requests: twenty in a row must all pass.
    constexpr int kTimes = 20;
    for (int i = 0; i < kTimes; ++i) {
        SCOPED_TRACE(i);
        const Response answer = await(Request::instance().post(QStringLiteral("/app/sys/user/login"), body));
        EXPECT_EQ(answer.data["data"]["token"], "t");
    }
    for (const char* path : {"/app/sys/user/login", "/app/sys/user/login/a", "/app/sys/user/login/b"}) {
        SCOPED_TRACE(path);
        const auto requests = server.requestsTo(QString::fromLatin1(path));
        ASSERT_EQ(requests.size(), kTimes);
        for (const auto& request : requests) {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.json(), body);
            EXPECT_EQ(request.header("Authorization"), "tok-123");
        }
    }
}

TEST_F(RedirectTest, A303GoesOnAsAGetWithoutTheBody)
{
    signIn();
    server.answer("POST", "/app/form", Reply::status(303).withHeader("Location", "/app/done"));
    server.answer("GET", "/app/done", Reply::envelope(Json("好")));
    EXPECT_EQ(await(Request::instance().post(QStringLiteral("/app/form"), Json{{"a", 1}})).data["data"], "好");
    const auto done = server.requestsTo(QStringLiteral("/app/done"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].method, "GET");
    EXPECT_TRUE(done[0].body.isEmpty());
}

TEST_F(RedirectTest, ARedirectLoopEndsAsARefusedRedirect)
{
    signIn();
    server.answer("GET", "/app/loop", Reply::status(302).withHeader("Location", "/app/loop"));
    try {
        await(Request::instance().get(QStringLiteral("/app/loop")));
        ADD_FAILURE() << "no failure";
    } catch (const ErrorEntity& error) {
        EXPECT_EQ(error.message(), QStringLiteral("服务器要求跳转到其他地址，已停止请求"));
    }
    EXPECT_LE(server.requestsTo(QStringLiteral("/app/loop")).size(), 21);
}

} // namespace
