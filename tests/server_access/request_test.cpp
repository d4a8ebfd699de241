/*
 * Runs the HTTP client against a local server and checks both ends: what the server recorded, and
 * what the client's shared state (login, notice, route, storage) looks like afterwards. A test
 * registers an answer for a method and path first, then sends; an awaited call gives the response
 * or throws an ErrorEntity. Streams report through signals instead, which StreamTest::collect()
 * gathers into one record. The mapping of failures without a status is tested directly, with no
 * server.
 */
#include "network_fixture.h"

#include "utils/stream/stream_reply.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>

namespace {

using devserver::Reply;
using testing_support::await;

struct HeaderCase {
    const char* name;
    // Put into Global::token before sending. No record (signed out) and a default-built record
    // (not yet signed in) are separate states, and both must leave the caller's headers in place.
    std::optional<UserTokenModel> record;
    // What the recorded request must carry; nothing: the header must be absent.
    std::optional<QByteArray> authorization;
    // An empty value that is present means the header must be sent empty, which is why the test
    // checks presence and value separately.
    std::optional<QByteArray> openId;
    // False once the record holds a token, even an empty one: the login headers then replace the
    // caller's whole set.
    bool callerHeaderKept;
    QByteArray contentType;
};

class HeaderRule : public NetworkTest, public ::testing::WithParamInterface<HeaderCase> { };

TEST_P(HeaderRule, PostAndGetCarryTheLoginRecordInPlaceOfTheCallersHeaders)
{
    const HeaderCase& c = GetParam();
    Global::token = c.record;
    server.answer("POST", "/app/x", Reply::envelope(Json{{"ok", true}}));
    server.answer("GET", "/app/y", Reply::envelope(Json{{"ok", true}}));
    RequestOptions options;
    // Content-Type serves as a probe too: the caller's has no charset, so the value that arrives
    // tells whose headers were sent.
    options.headers = {{"X-Caller", "mine"}, {"Content-Type", "application/json"}};

    await(Request::instance().post(QStringLiteral("/app/x"), Json{{"a", 1}}, options));
    // Left unescaped, the & would end q early and turn x=1 into a parameter of its own. The number
    // 2 must arrive as the text "2".
    await(Request::instance().get(QStringLiteral("/app/y"), options, Json{{"q", "中 文&x=1"}, {"page", 2}}));

    // Stops the test here on a wrong count, since the lines below index both requests. The post
    // was awaited before the get was sent, so their order is fixed.
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto& request : server.requests()) {
        SCOPED_TRACE(request.method.toStdString());
        EXPECT_EQ(request.hasHeader("Authorization"), c.authorization.has_value());
        EXPECT_EQ(request.header("Authorization"), c.authorization.value_or(QByteArray()));
        EXPECT_EQ(request.hasHeader("open-id"), c.openId.has_value());
        EXPECT_EQ(request.header("open-id"), c.openId.value_or(QByteArray()));
        EXPECT_EQ(request.hasHeader("X-Caller"), c.callerHeaderKept);
        EXPECT_EQ(request.header("Content-Type"), c.contentType);
    }
    EXPECT_EQ(server.requests()[0].json(), (Json{{"a", 1}}));
    EXPECT_EQ(server.requests()[1].query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("中 文&x=1"));
    EXPECT_EQ(server.requests()[1].query.queryItemValue("page"), QStringLiteral("2"));
}

// The first and third rows differ only in unset against empty: a default record adds no headers,
// while a token of "" is still sent and displaces the caller's headers.
INSTANTIATE_TEST_SUITE_P(Table, HeaderRule,
    ::testing::Values(HeaderCase{"BeforeFirstSignIn", UserTokenModel{}, {}, {}, true, "application/json"},
        HeaderCase{
            "SignedIn", UserTokenModel{"7", "i", "tok", "oid"}, "tok", "oid", false, "application/json; charset=utf-8"},
        HeaderCase{"EmptyTokenIsSentEmpty", UserTokenModel{"7", "i", "", "oid"}, "", "oid", false,
            "application/json; charset=utf-8"},
        HeaderCase{"SignedOut", std::nullopt, {}, {}, true, "application/json"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StatusCase {
    int status;
    int code;
    const char* message;
};

class StatusTable : public NetworkTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(StatusTable, AFailedStatusBecomesItsMessageShownOnceAndThrown)
{
    const StatusCase& c = GetParam();
    server.answer("GET", "/app/fail", Reply::status(c.status));
    try {
        await(Request::instance().get(QStringLiteral("/app/fail")));
        // Reached only when the call did not throw; FAIL() records the failure and leaves the
        // test.
        FAIL() << "no failure";
    } catch (const ErrorEntity& error) {
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(
            error.toString(), QStringLiteral("Exception: code %1, %2").arg(c.code).arg(QString::fromUtf8(c.message)));
    }
    // The test merely catches the error, so the notice must have been raised by the request
    // itself.
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(c.message));
}

// The last four rows have no text of their own and share the fallback message, yet keep their
// status as the code. Tests are named after the status, so a status may appear only once.
INSTANTIATE_TEST_SUITE_P(Table, StatusTable,
    ::testing::Values(StatusCase{400, 400, "请求语法错误"}, StatusCase{403, 403, "服务器拒绝执行"},
        StatusCase{404, 404, "该功能待开发"}, StatusCase{405, 405, "请求方法被禁止"},
        StatusCase{500, 500, "服务器内部错误"}, StatusCase{502, 502, "无效的请求"}, StatusCase{503, 503, "服务器挂了"},
        StatusCase{505, 505, "不支持HTTP协议请求"}, StatusCase{402, 402, "未知错误1"},
        StatusCase{418, 418, "未知错误1"}, StatusCase{504, 504, "未知错误1"}, StatusCase{501, 501, "未知错误1"}),
    [](const auto& info) { return std::to_string(info.param.status); });

TEST(CreateErrorEntity, FailuresWithoutAStatusMapByTheirKind)
{
    using Kind = RequestFailure::Kind;
    struct Case {
        RequestFailure failure;
        int code;
        QString message;
    };
    // The third field of a failure is the network layer's description, and no expected message
    // contains it. The code is -1 except for BadResponse, which gives -2. The two Unknown rows
    // show that an empty description changes nothing.
    const std::vector<Case> cases{
        {{Kind::SendTimeout, {}, "x"}, -1, "请求超时"},
        {{Kind::ReceiveTimeout, {}, "x"}, -1, "响应超时"},
        {{Kind::Cancel, {}, "x"}, -1, "请求取消"},
        // The network layer's own (English) descriptions never reach the user.
        {{Kind::ConnectionTimeout, {}, "took too long"}, -1, "网络连接超时，请检查网络"},
        {{Kind::BadCertificate, {}, "bad cert"}, -1, "服务器证书无效，已停止连接"},
        {{Kind::BadResponse, {}, "no status"}, -2, "服务器响应异常"},
        {{Kind::ConnectionError, {}, "Connection refused"}, -1, "网络连接失败，请检查网络"},
        {{Kind::Unknown, {}, "Unknown error"}, -1, "网络异常，请稍后重试"},
        {{Kind::Unknown, {}, ""}, -1, "网络异常，请稍后重试"},
    };
    for (const Case& c : cases) {
        const ErrorEntity error = Request::createErrorEntity(c.failure);
        // The failure is printed on a mismatch because these cases carry no names.
        EXPECT_EQ(error.code(), c.code) << c.failure.toString().toStdString();
        EXPECT_EQ(error.message(), c.message);
    }
    // Without a message the code is dropped as well, leaving the bare word.
    EXPECT_EQ(ErrorEntity(-1, std::nullopt).toString(), QStringLiteral("Exception"));
}

// A closed port: a Chinese notice, shown once while the same failure repeats.
TEST_F(NetworkTest, AConnectionThatCannotBeSetUpShowsOneChineseNotice)
{
    // Listening and closing again yields a port that was free a moment ago, so the connection is
    // refused instead of reaching some other service.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // Overrides the address given in SetUp(), which points the client at its server again for the
    // next test.
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    // Created after SetUp(), so only changes caused by the requests below are counted.
    QSignalSpy shown(&Overlay::instance(), &Overlay::changed);
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            await(Request::instance().post(QStringLiteral("/app/x")));
            FAIL() << "no failure";
        } catch (const ErrorEntity& error) {
            EXPECT_EQ(error.code(), -1);
            EXPECT_EQ(error.message(), QStringLiteral("网络连接失败，请检查网络"));
        }
    }
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("网络连接失败，请检查网络"));
    // Three failures, one change: a repeat of the notice already on display must not raise it
    // again. Each caller still gets its own exception.
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(NetworkTest, Status401SignsOutAndReturnsToLoginWithoutANotice)
{
    signIn();
    // signIn() only fills the value in memory; saving it too lets the test see that the 401 clears
    // both places.
    Global::saveToken(Global::token);
    ASSERT_TRUE(LoacalStorage::instance().contains(QStringLiteral("user_token")));
    // Both loading indicators are left on deliberately, so that the 401 has something to take
    // down.
    LoadingView::singleton().show();
    Overlay::instance().showLoading(QStringLiteral("加载中..."));
    server.answer("GET", "/app/me", Reply::status(401));

    // The inner catch inspects the error and rethrows it. Without the rethrow EXPECT_THROW would
    // see nothing, and without EXPECT_THROW a call that succeeded would go unnoticed.
    EXPECT_THROW(
        {
            try {
                await(Request::instance().get(QStringLiteral("/app/me")));
            } catch (const ErrorEntity& error) {
                EXPECT_EQ(error.code(), 401);
                EXPECT_EQ(error.message(), QStringLiteral("没有权限"));
                throw;
            }
        },
        ErrorEntity);
    // The route may change only after the exception has arrived, hence the wait before the checks
    // below.
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/login"); }));
    // Login replaces the stack instead of being pushed on it, so there is no way back to "/home".
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
    EXPECT_NE(Overlay::instance().kind(), Overlay::Kind::Info); // no notice
    EXPECT_FALSE(LoadingView::singleton().isShowing());
    EXPECT_FALSE(Global::token.has_value());
    EXPECT_FALSE(LoacalStorage::instance().contains(QStringLiteral("user_token")));
}

// A 401 undoes only the login its request was signed with: not one stored after the request
// left, and nothing while a sign-in is running.
TEST_F(NetworkTest, A401OfARequestSentBeforeTheCurrentSignInLeavesTheLoginAlone)
{
    server.answer("GET", "/app/me", Reply::status(401));
    const struct {
        const char* name;
        std::optional<QString> tokenAtSend; // nothing: no login when the request leaves
        // In the case that sets this, the token sent equals the token stored (tok-123), so
        // comparing tokens would call for a sign-out; only this flag prevents it.
        bool signInRunning;
    } cases[] = {
        {"sent without a login, answered after the sign-in", std::nullopt, false},
        {"sent with an older login", QStringLiteral("old-tok"), false},
        {"sent with the current login while a sign-in runs", QStringLiteral("tok-123"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Global::token = c.tokenAtSend ? std::optional(UserTokenModel{QString(), QString(), *c.tokenAtSend, QString()})
                                      : std::nullopt;
        Global::signInRunning = c.signInRunning;
        // Not awaited yet: the test relies on get() taking the login at the call, so that the
        // lines below change it while the request is under way.
        auto sending = Request::instance().get(QStringLiteral("/app/me"));
        signIn(); // the answer arrives after the login was stored
        Global::saveToken(Global::token);
        EXPECT_THROW(await(std::move(sending)), ErrorEntity);
        // The flag is global and would otherwise leak into later cases.
        Global::signInRunning = false;
        // A switch to the login page could still be waiting in the event queue; it is delivered
        // first, so that the checks below prove it never came.
        testing_support::deliverQueued();
        EXPECT_NE(Router::instance().currentRoute(), QStringLiteral("/login"));
        ASSERT_TRUE(Global::token.has_value());
        EXPECT_EQ(Global::token->token, QStringLiteral("tok-123"));
        EXPECT_TRUE(LoacalStorage::instance().contains(QStringLiteral("user_token")));
    }
}

TEST_F(NetworkTest, AnswersAreDecodedAsJsonTextOrBytes)
{
    // The keys are out of alphabetical order on purpose: the printed answer must keep the order of
    // the server.
    server.answer("GET", "/app/json", Reply::json(Json{{"b", 2}, {"a", 1}}));
    server.answer("GET", "/app/text", Reply::raw("纯文本", "text/plain; charset=utf-8"));
    // The length is given because the data begins with a zero byte, at which a C string would end.
    server.answer("GET", "/app/file", Reply::raw(QByteArray("\x00\x01xlsx", 6)));
    server.answer("GET", "/app/broken", Reply::raw("{oops", "application/json"));

    EXPECT_EQ(await(Request::instance().get(QStringLiteral("/app/json"))).data.dump(), R"({"b":2,"a":1})");
    EXPECT_EQ(await(Request::instance().get(QStringLiteral("/app/text"))).data, Json("纯文本"));
    RequestOptions bytes;
    // With this type the body arrives in the response's bytes field, untouched, and not in data.
    bytes.responseType = RequestOptions::ResponseType::Bytes;
    EXPECT_EQ(await(Request::instance().get(QStringLiteral("/app/file"), bytes)).bytes, QByteArray("\x00\x01xlsx", 6));
    // The status is fine but the body does not parse as its content type claims. That counts as a
    // failed request, notice included.
    EXPECT_THROW(await(Request::instance().get(QStringLiteral("/app/broken"))), ErrorEntity);
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
}

TEST_F(NetworkTest, TheLogNeverHoldsCredentials)
{
    signIn(QStringLiteral("tok-SECRET"));
    // The secrets travel by different routes: in the signed headers, in the request body and in
    // the answers. The workflow key is the hard one, as its field is called just "key".
    server.answer("POST", "/app/sys/user/login",
        Reply::envelope(Json{{"user_id", 7}, {"token", "tok-NEW"}, {"im_token", "im-NEW"}}));
    server.answer("GET", "/im-p/api/v1/workflow_key/get_by_id", Reply::envelope(Json{{"key", "wf-KEY"}}));
    await(Request::instance().post(QStringLiteral("/app/sys/user/login"),
        Json{{"account", "a"}, {"password", "pw-HASH"}, {"new_password", "pw-NEW"}}));
    await(Request::instance().get(QStringLiteral("/im-p/api/v1/workflow_key/get_by_id"), {}, Json{{"code", "x"}}));

    // Reads the written file and not the masking function's result, so the request layer's own use
    // of the mask is tested.
    QFile file(QDir::currentPath() + QStringLiteral("/logs/") + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // These positive checks come first because a log with nothing in it would pass the search for
    // secrets.
    EXPECT_TRUE(log.contains(QStringLiteral("================== 请求数据 ==========================\nurl = ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Authorization: ***, open-id: ***}")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"password\":\"***\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("code = 200\nresponse = ")));
    for (const char* secret : {"tok-SECRET", "tok-NEW", "im-NEW", "pw-HASH", "pw-NEW", "wf-KEY"})
        EXPECT_FALSE(log.contains(QLatin1String(secret))) << secret;
}

class StreamTest : public NetworkTest {
protected:
    // What a stream delivered up to its end. finished and failure are the two ways it can end, and
    // either one stops the wait in collect().
    struct Collected {
        std::vector<Json> events;
        int opened = 0;
        bool finished = false;
        std::optional<ErrorEntity> failure;
    };
    // Runs the event loop until the reply ends and returns a copy of the record. On a timeout the
    // expectation fails, but whatever had arrived is still returned.
    Collected collect(StreamReply* reply)
    {
        auto* out = new Collected;
        // The slots keep a bare pointer to the record and may run after this function has
        // returned, so the fixture owns it. A second call would free the record that the first
        // reply's slots still use; each test calls this at most once.
        owned.reset(out);
        QObject::connect(reply, &StreamReply::opened, [out] { ++out->opened; });
        QObject::connect(reply, &StreamReply::eventReceived, [out](const StreamEvent& e) { out->events.push_back(e); });
        QObject::connect(reply, &StreamReply::finished, [out] { out->finished = true; });
        QObject::connect(reply, &StreamReply::failed, [out](const ErrorEntity& e) { out->failure = e; });
        EXPECT_TRUE(testing_support::waitUntil([out] { return out->finished || out->failure; }));
        return *out;
    }
    std::unique_ptr<Collected> owned;
    // Handed to postStream() as the last argument. Declared after the record, it is destroyed
    // before it.
    QObject owner;
};

TEST_F(StreamTest, PostStreamKeepsCallerHeadersAddsAuthorizationAndReadsEventsAcrossCuts)
{
    signIn();
    const QByteArray body = devserver::streamEvent(Json{{"event", "think"}, {"data", "思考"}})
        + devserver::streamEvent(Json{{"event", "message"}, {"data", "你好世界"}})
        + devserver::streamEvent(Json{{"event", "end"}});
    // The search gives a byte offset, and 你 takes three bytes in UTF-8. Cutting one and two bytes
    // into it spreads the character over three pieces, so decoding piece by piece would break it.
    // The final cut holds back the last byte of the body.
    const int insideChinese = int(body.indexOf("你")) + 1;
    server.answer("POST", "/im-p/api/v1/project/p/cel",
        Reply::stream(devserver::cutAt(body, {5, insideChinese, insideChinese + 1, int(body.size()) - 1}), 5ms));

    RequestOptions options;
    // The caller's Authorization must give way to the login's, while Accept and X-Trace stay. This
    // differs from post() and get(), where a login drops all of the caller's headers.
    options.headers = {{"Accept", "text/event-stream"}, {"Authorization", "caller"}, {"X-Trace", "t1"}};
    const auto got = collect(Request::instance().postStream(
        QStringLiteral("/im-p/api/v1/project/p/cel"), options, Json{{"inp", "问"}}, StreamFormat::Blocks, &owner));

    EXPECT_EQ(got.opened, 1);
    EXPECT_FALSE(got.failure);
    EXPECT_EQ(got.events,
        (std::vector<Json>{
            {{"event", "think"}, {"data", "思考"}}, {{"event", "message"}, {"data", "你好世界"}}, {{"event", "end"}}}));
    const auto& request = server.requests().front();
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("X-Trace"), "t1");
    EXPECT_EQ(request.header("Authorization"), "tok-123");
    EXPECT_EQ(request.header("open-id"), "oid-9");
    EXPECT_EQ(request.json(), (Json{{"inp", "问"}}));
}

TEST_F(StreamTest, A401StreamReturnsToLoginOnceAndFails)
{
    signIn();
    server.answer("POST", "/im-p/api/v1/project/p/cel", Reply::status(401));
    // Created after SetUp() has opened "/home", so only the move to login is counted.
    QSignalSpy routes(&Router::instance(), &Router::routeChanged);
    const auto got = collect(Request::instance().postStream(
        QStringLiteral("/im-p/api/v1/project/p/cel"), {}, Json::object(), StreamFormat::Blocks, &owner));
    ASSERT_TRUE(got.failure);
    EXPECT_EQ(got.failure->code(), 401);
    // A refused stream must not announce itself as opened before it fails.
    EXPECT_EQ(got.opened, 0);
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/login"); }));
    EXPECT_EQ(routes.count(), 1);
}

TEST_F(StreamTest, MalformedUtf8FailsTheBodyAfterTheEventsBeforeIt)
{
    // The byte 0xff cannot occur in UTF-8. The good event comes in a piece of its own, and the
    // later error must not swallow it.
    server.answer("POST", "/s", Reply::stream({devserver::streamEvent(Json{{"n", 1}}), QByteArray("data: \xff\n\n")}));
    const auto got = collect(
        Request::instance().postStream(QStringLiteral("/s"), {}, Json::object(), StreamFormat::Blocks, &owner));
    EXPECT_EQ(got.events, (std::vector<Json>{{{"n", 1}}}));
    ASSERT_TRUE(got.failure);
    EXPECT_EQ(got.failure->code(), -1);
}

TEST_F(StreamTest, AbortingStopsTheSignalsAndClosesTheConnection)
{
    // The server keeps the connection open after its only event, so a drop can only be the
    // client's doing.
    server.answer("POST", "/s", Reply::stream({devserver::streamEvent(Json{{"n", 1}})}).withKeepOpen());
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    auto* reply
        = Request::instance().postStream(QStringLiteral("/s"), {}, Json::object(), StreamFormat::Blocks, &owner);
    int events = 0;
    // abort() is called from inside a slot of the reply's own signal, so the reply has to
    // withstand being stopped while it is still emitting.
    QObject::connect(reply, &StreamReply::eventReceived, [&] {
        ++events;
        reply->abort();
    });
    // No event is handled until the wait below runs the event loop, so attaching the spy this late
    // misses nothing.
    QSignalSpy finished(reply, &StreamReply::finished);
    ASSERT_TRUE(testing_support::waitUntil([&] { return dropped.count() == 1; }));
    EXPECT_EQ(events, 1);
    // An abort is silent: the reply must not report it as a normal end.
    EXPECT_EQ(finished.count(), 0);
}

// Signed in on purpose: unlike the other calls, this one must add nothing of the login to the
// headers. It also takes no path, so the answer has to be registered under the one it uses by
// itself.
TEST_F(NetworkTest, GetWorkFlowSendsExactlyTheCallersHeaders)
{
    signIn();
    server.answer("GET", "/workflow/v1/parameters", Reply::json(Json{{"opening_statement", "你好"}}));
    RequestOptions options;
    options.headers = {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}};
    // The body comes back directly as Json, without the response wrapper that get() returns.
    const Json answer = await(Request::instance().getWorkFlow(options, Json{{"user", "7"}}));
    EXPECT_EQ(answer, (Json{{"opening_statement", "你好"}}));
    const auto& request = server.requests().front();
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("open-id"));
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.query.queryItemValue("user"), QStringLiteral("7"));
}

} // namespace
