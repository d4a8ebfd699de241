/*
 * Runs each table row against the test server and compares both ends: the request that arrived and
 * the result the caller got. The row's Expect is turned into a concrete result by one helper per
 * outcome: success, failure envelope, nothing sent. The fixture signs in and, for rows that need
 * it, waits for the socket before the test body starts. The overlay is shared by the whole client,
 * so the tests also read it to see captions and notices.
 */
#include "operation_table.h"

#include "devserver/socket_hub.h"

namespace operation_table {
namespace {

using devserver::RecordedRequest;
using devserver::Reply;
using testing_support::await;
using testing_support::waitUntil;

const Json kFailure{{"code", 1}, {"msg", "操作失败了"}};

// Null data leaves the key out altogether, because whole envelopes are compared and "data": null
// would not equal a missing key.
Json successEnvelope(const Json& data)
{
    Json envelope{{"code", 0}, {"msg", "success"}};
    if (!data.is_null())
        envelope["data"] = data;
    return envelope;
}

Json resultOnSuccess(const Expect& e)
{
    switch (e.kind) {
    case Kind::Flag:
        return true;
    case Kind::Value:
        return e.onSuccess;
    default:
        return successEnvelope(e.data);
    }
}

// Flag and Value hide the envelope from the caller, while Envelope and Unchecked hand back
// kFailure itself.
Json resultOnFailure(const Expect& e)
{
    switch (e.kind) {
    case Kind::Flag:
        return false;
    case Kind::Envelope:
    case Kind::Unchecked:
        return kFailure;
    case Kind::EnvelopeOrEmpty:
        return Json::object();
    case Kind::Value:
        return e.onFailure;
    }
    return nullptr;
}

// What an operation gives when it sent nothing (the socket stayed down).
Json resultWhenNotSent(const Expect& e)
{
    // Unlike after a failure envelope, Envelope and Unchecked give {} here: no answer arrived that
    // could be passed on.
    switch (e.kind) {
    case Kind::Flag:
        return false;
    case Kind::Value:
        return e.onFailure;
    default:
        return Json::object();
    }
}

bool toastsOnFailure(const Expect& e)
{
    return e.kind == Kind::Value ? e.toast : e.kind != Kind::Unchecked;
}

// Text goes in as it is and other values as their JSON text, so page 1 becomes "1". A list of
// pairs keeps the order, which the comparison then checks.
QList<QPair<QString, QString>> queryOf(const Json& payload)
{
    QList<QPair<QString, QString>> items;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        items.append({QString::fromStdString(it.key()),
            it->is_string() ? it->get<QString>() : QString::fromStdString(it->dump())});
    return items;
}

// The one request that reached the operation's path: its method and its body or query, in order.
void expectSentAsGiven(const devserver::DevServer& server, const Operation& op)
{
    const auto sent = server.requestsTo(op.path);
    // An ASSERT leaves only this helper, so the calling test goes on with its overlay checks.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, op.method);
    if (op.method == "GET")
        EXPECT_EQ(sent[0].query.queryItems(QUrl::FullyDecoded), queryOf(op.payload));
    else
        EXPECT_EQ(sent[0].json().dump(), op.payload.dump());
}

} // namespace

void Operations::SetUp()
{
    NetworkTest::SetUp();
    signIn();
    if (GetParam().socket) {
        WebsocketClient::instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a row is not run with
        // its socket still closed.
        ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    }
}

Json Operations::call()
{
    return await(GetParam().call(GetParam().payload));
}

std::vector<Operation> waitingForTheSocket(const std::vector<Operation>& rows)
{
    std::vector<Operation> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), [](const Operation& row) { return row.socket; });
    return out;
}

TEST_P(Operations, SendsItsRequestAndReadsASuccessEnvelope)
{
    const Operation& op = GetParam();
    std::optional<QString> busyWhileWaiting;
    // The handler runs while the call is waiting for its answer, the moment when a busy caption
    // should be up. No caption leaves the optional empty, which matches a row with an empty busy
    // text.
    server.route(op.method, op.path, [&](const RecordedRequest&) {
        if (Overlay::instance().kind() == Overlay::Kind::Loading)
            busyWhileWaiting = Overlay::instance().text();
        return Reply::envelope(op.expect.data.is_null() ? std::nullopt : std::optional<Json>(op.expect.data));
    });

    EXPECT_EQ(call(), resultOnSuccess(op.expect));
    expectSentAsGiven(server, op);
    EXPECT_EQ(busyWhileWaiting.value_or(QString()), op.busy);
    EXPECT_FALSE(Overlay::instance().isShowing()) << "the busy caption stays, or something was shown";
}

TEST_P(Operations, GivesItsEmptyResultOnAFailureEnvelope)
{
    const Operation& op = GetParam();
    server.answer(op.method, op.path, Reply::json(kFailure));

    EXPECT_EQ(call(), resultOnFailure(op.expect));
    expectSentAsGiven(server, op);
    if (toastsOnFailure(op.expect)) {
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
        EXPECT_EQ(Overlay::instance().text(), "操作失败了");
    } else {
        EXPECT_FALSE(Overlay::instance().isShowing());
    }
}

TEST_P(Operations, PassesAFailedRequestOnAfterTheClientsNotice)
{
    const Operation& op = GetParam();
    server.answer(op.method, op.path, Reply::status(500));

    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const ErrorEntity& error) {
        EXPECT_EQ(error.code(), 500);
    }
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), "服务器内部错误");
}

TEST_P(SocketOperations, SendNothingWhileTheSocketStaysDown)
{
    const Operation& op = GetParam();
    // SetUp has already opened the socket for this row, so the client is reset to make it connect
    // again. The 503 is put in place first, so that the new attempt meets it.
    server.answer("GET", devserver::SocketHub::kPath, Reply::status(503));
    WebsocketClient::resetForTests(fastTiming());

    EXPECT_EQ(call(), resultWhenNotSent(op.expect));
    EXPECT_TRUE(server.requestsTo(op.path).isEmpty());
    EXPECT_EQ(Overlay::instance().text(), "socket连接失败，请检查网络");
}

} // namespace operation_table
