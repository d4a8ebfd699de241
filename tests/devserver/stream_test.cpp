// Streamed answers: chunks cut anywhere arrive byte-exact and one by one; held answers wait.
#include "client.h"

#include <QSignalSpy>

using devserver::Reply;
using devserver_test::DevServerTest;
using namespace std::chrono_literals;

namespace {

TEST_F(DevServerTest, StreamCutInsideChineseCharacterArrivesByteExact)
{
    const QByteArray body = devserver::streamEvent(Json{{"event", "message"}, {"data", "你好"}})
        + devserver::streamEvent(Json{{"event", "end"}, {"data", "完成"}});
    // Each of these characters takes three bytes in UTF-8. This offset leaves one byte of 你 in the
    // first chunk, the next one leaves two bytes of 完 in the second.
    const int insideNi = body.indexOf("你") + 1; // between the first and second byte of 你
    const int insideWan = body.indexOf("完") + 2;
    const QList<QByteArray> chunks = devserver::cutAt(body, {insideNi, insideWan});
    // Two offsets give three chunks.
    ASSERT_EQ(chunks.size(), 3);
    // The pause between chunks gives the client time to report them one at a time.
    server.answer("POST", "/im-p/api/v1/project/p/cel", Reply::stream(chunks, 30ms));

    QNetworkRequest request(url("/im-p/api/v1/project/p/cel"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(network.post(request, "{}"));
    QList<QByteArray> pieces;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { pieces.append(reply->readAll()); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
    // Picks up what came after the last readyRead. It also means that pieces has at least one
    // entry when front() is called below.
    pieces.append(reply->readAll());

    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(pieces.join(), body);
    EXPECT_TRUE(body.startsWith(pieces.front()));
    // How the network groups the chunks is not fixed, so the test asks just that the first piece
    // is shorter than the body.
    EXPECT_LT(pieces.front().size(), body.size()) << "the body came in one piece, not streamed";
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "text/event-stream; charset=utf-8");
}

TEST_F(DevServerTest, OpenStreamReportsClientAbort)
{
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    // The stream sends its one chunk and then stays open, so the reply has bytes to read but does
    // not finish.
    server.answer("POST", "/s", Reply::stream({"data: {}\n\n"}).withKeepOpen());
    std::unique_ptr<QNetworkReply> reply(network.post(QNetworkRequest(url("/s")), QByteArray()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply->bytesAvailable() > 0; }));
    EXPECT_FALSE(reply->isFinished());

    reply->abort();
    // The server learns of the abort through the connection, some time later, so it is awaited.
    // The signal names the path of the stream.
    ASSERT_TRUE(testing_support::waitUntil([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.front().front().toString(), "/s");
}

TEST_F(DevServerTest, ConnectionServesAnotherRequestAfterAStream)
{
    // The empty chunk in the middle must not end the answer, although a zero-length chunk is the
    // end mark in HTTP chunked coding: b still has to arrive.
    server.answer("POST", "/s", Reply::stream({"a", "", "b"}));
    server.answer("GET", "/after", Reply::envelope(true));
    EXPECT_EQ(send("POST", "/s")->readAll(), "ab");
    // A stream that left stray bytes or a wrong end on a reused connection would spoil this next
    // answer.
    EXPECT_EQ(send("GET", "/after")->readAll(), R"({"code":0,"msg":"success","data":true})");
}

TEST_F(DevServerTest, HeldAnswersWaitForTheirReleaseWhileOtherPathsAnswer)
{
    const QByteArray body = R"({"code":0,"msg":"success","data":{"n":1}})";
    server.answer("GET", "/held", Reply::envelope(Json{{"n", 1}}));
    server.answer("GET", "/free", Reply::envelope(true));
    server.hold("/held");
    std::unique_ptr<QNetworkReply> first(network.get(QNetworkRequest(url("/held"))));
    std::unique_ptr<QNetworkReply> second(network.get(QNetworkRequest(url("/held"))));
    // Requests are recorded on arrival, before their answer is due, which is how the test knows
    // that both are waiting.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo("/held").size() == 2; }));
    // By the time this full exchange is over, an answer not held back would have had its chance to
    // arrive, which gives the two checks below their weight.
    EXPECT_EQ(send("GET", "/free")->readAll(), R"({"code":0,"msg":"success","data":true})");
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());

    // One release lets both waiting answers go and also lifts the hold for later requests.
    server.release("/held");
    ASSERT_TRUE(testing_support::waitUntil([&] { return first->isFinished() && second->isFinished(); }));
    EXPECT_EQ(first->readAll(), body);
    EXPECT_EQ(second->readAll(), body);
    EXPECT_EQ(statusOf(*first), 200);
    EXPECT_EQ(send("GET", "/held")->readAll(), body); // answered at once again
}

} // namespace
