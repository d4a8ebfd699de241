// REST routes of the stand-in server: answers as the handlers build them, requests recorded.
#include "client.h"

#include <QSignalSpy>

using devserver::RecordedRequest;
using devserver::Reply;
using devserver_test::DevServerTest;

namespace {

// One row of the table: the reply a handler gives, and the status, body and content type the
// client must see for it.
struct AnswerCase {
    const char* name;
    Reply reply;
    int status;
    QByteArray body;
    QByteArray contentType;
};

// Takes the parameter interface alone, since TestWithParam would bring a second Test base beside
// the fixture's.
class Answers : public DevServerTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(Answers, ArriveAsBuilt)
{
    // The reply under test is served on a fixed route, so the rows differ in the answer and not in
    // the request.
    server.answer("POST", "/app/x", GetParam().reply);
    auto reply = send("POST", "/app/x", "{}");
    EXPECT_EQ(statusOf(*reply), GetParam().status);
    EXPECT_EQ(reply->readAll(), GetParam().body);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), GetParam().contentType);
}

const QByteArray kJson = "application/json; charset=utf-8";
const QByteArray kText = "text/plain; charset=utf-8";

// A failure envelope still travels with HTTP status 200 and carries its code, here 500, in the
// body; Reply::status sets the HTTP status itself. Raw bytes are built with an explicit length of
// 4, because the first one is zero and would end a C string. The row names become test names, so
// they have to be distinct and free of punctuation.
INSTANTIATE_TEST_SUITE_P(DevServer, Answers,
    ::testing::Values(AnswerCase{"envelope", Reply::envelope(Json{{"id", "7"}, {"name", "项目"}}), 200,
                          R"({"code":0,"msg":"success","data":{"id":"7","name":"项目"}})", kJson},
        AnswerCase{"envelopeWithoutData", Reply::envelope(std::nullopt), 200, R"({"code":0,"msg":"success"})", kJson},
        AnswerCase{"failure", Reply::failure(500, "参数错误"), 200, R"({"code":500,"msg":"参数错误"})", kJson},
        AnswerCase{"unauthorized", Reply::status(401), 401, "", kText},
        AnswerCase{"badGateway", Reply::status(502, "bad gateway"), 502, "bad gateway", kText},
        AnswerCase{"rawBytes", Reply::raw(QByteArray("\x00\xff\r\n", 4), "application/vnd.ms-excel"), 200,
            QByteArray("\x00\xff\r\n", 4), "application/vnd.ms-excel"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request is recorded even when no route takes it, so a test can find calls to paths it never
// set up.
TEST_F(DevServerTest, UnknownRouteIs404AndStillRecorded)
{
    auto reply = send("GET", "/nowhere");
    EXPECT_EQ(statusOf(*reply), 404);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().path, "/nowhere");
}

TEST_F(DevServerTest, RecordsMethodPathQueryHeadersAndBody)
{
    // Connected before the request is sent, so the signal for it is not missed.
    QSignalSpy recorded(&server, &devserver::DevServer::requestRecorded);
    RecordedRequest seen;
    server.route("POST", "/im-p/api/v1/project/create", [&](const RecordedRequest& request) {
        seen = request;
        return Reply::envelope(std::nullopt);
    });
    QUrl target = url("/im-p/api/v1/project/create");
    // The name is the percent-encoded UTF-8 of 项目; it has to stay encoded in the request and
    // decode to that text on the server.
    target.setQuery("page=1&name=%E9%A1%B9%E7%9B%AE");
    QNetworkRequest request(target);
    request.setRawHeader("Authorization", "tok-1");
    request.setRawHeader("open-id", "42");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
    std::unique_ptr<QNetworkReply> reply(network.post(request, R"({"name":"新项目","users":[]})"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));

    ASSERT_EQ(recorded.count(), 1);
    EXPECT_EQ(recorded.front().front().toInt(), 1);
    const RecordedRequest& logged = server.requests().front();
    // The handler and the log get the same body.
    EXPECT_EQ(seen.body, logged.body);
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.path, "/im-p/api/v1/project/create");
    EXPECT_EQ(logged.query.queryItemValue("page"), "1");
    EXPECT_EQ(logged.query.queryItemValue("name", QUrl::FullyDecoded), "项目");
    // Header names are looked up without regard to case: open-id was sent and is found as Open-Id.
    EXPECT_EQ(logged.header("authorization"), "tok-1");
    EXPECT_EQ(logged.header("Open-Id"), "42");
    EXPECT_EQ(logged.header("content-type"), "application/json; charset=utf-8");
    EXPECT_FALSE(logged.hasHeader("token"));
    EXPECT_EQ(logged.json().at("name").get<std::string>(), "新项目");
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/create").size(), 1);
    EXPECT_TRUE(server.requestsTo("/other").isEmpty());
}

TEST_F(DevServerTest, LaterRouteReplacesEarlierAndHandlerFailureIs500)
{
    // Two answers on one method and path: the second wins, so a test can change a route midway
    // without removing it first.
    server.answer("GET", "/a", Reply::status(404));
    server.answer("GET", "/a", Reply::envelope(1));
    EXPECT_EQ(send("GET", "/a")->readAll(), R"({"code":0,"msg":"success","data":1})");

    server.route("GET", "/b", [](const RecordedRequest& request) -> Reply {
        return Reply::envelope(request.json()); // the body is not JSON
    });
    // send() has no body here, so json() throws inside the handler. The server turns that into a
    // 500 answer and goes on running.
    EXPECT_EQ(statusOf(*send("GET", "/b")), 500);
}

} // namespace
