/*
 * Checks how the api readers turn a server reply into a typed result, an empty result or an
 * ErrorEntity, and what the user sees meanwhile. A test registers a reply by method and path,
 * builds a request with api::get or api::post, hands it to a reader and awaits that. An envelope
 * with a failure code gives the reader's empty result, while an HTTP error status or data of the
 * wrong shape throws. The notices go through the one Overlay instance, so what an earlier request
 * left there counts in later checks.
 */
#include "network_fixture.h"

#include "services/api.h"

namespace {

using devserver::Reply;
using testing_support::await;

// The envelope carries no data at all, so the result can only come from its code.
TEST_F(NetworkTest, FlagIsTrueForCodeZeroEvenWithoutData)
{
    server.answer("POST", "/app/ok", Reply::envelope(std::nullopt));
    EXPECT_TRUE(await(api::flag(api::post(QStringLiteral("/app/ok"), Json{{"id", 1}}))));
    EXPECT_FALSE(Overlay::instance().isShowing());
}

struct FailureEnvelopeCase {
    const char* name;
    Reply reply;
    bool silent;
    // Empty when no notice may remain after the call.
    std::optional<QString> toast;
};

// NetworkTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class FailureEnvelope : public NetworkTest, public ::testing::WithParamInterface<FailureEnvelopeCase> { };

TEST_P(FailureEnvelope, GivesTheEmptyResultAfterTheToastOfMsg)
{
    const FailureEnvelopeCase& c = GetParam();
    server.answer("POST", "/app/op", c.reply);
    // Builds a new request for each of the five readers below, since a request is moved into its
    // reader and cannot be used twice.
    auto call = [&] {
        auto made = api::post(QStringLiteral("/app/op")).busy(QStringLiteral("设置中..."));
        return c.silent ? std::move(made).silent() : std::move(made);
    };
    EXPECT_FALSE(await(api::flag(call())));
    if (c.toast) {
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
        EXPECT_EQ(Overlay::instance().text(), *c.toast);
    } else {
        EXPECT_FALSE(Overlay::instance().isShowing()); // the busy caption closed, nothing else shown
    }
    EXPECT_EQ(await(api::envelopeOrEmpty(call())), Json::object());
    // The empty result here is the fallback passed in, not a null value; the list and record
    // readers give an empty list and a default-made model.
    EXPECT_EQ(await(api::value(call(), "/data", Json::array())), Json::array());
    EXPECT_EQ(await(api::list<UserTokenModel>(call())), QList<UserTokenModel>());
    EXPECT_EQ(await(api::record<UserTokenModel>(call())), UserTokenModel{});
}

// The code must be the number 0: "0" as text counts as a failure and its msg is shown. An empty
// msg or a body that is no JSON object leaves nothing to show. The case names become part of the
// test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(Table, FailureEnvelope,
    ::testing::Values(FailureEnvelopeCase{"Msg", Reply::failure(1, "项目不存在"), false, QStringLiteral("项目不存在")},
        FailureEnvelopeCase{"Silent", Reply::failure(1, "项目不存在"), true, std::nullopt},
        FailureEnvelopeCase{"EmptyMsg", Reply::failure(7, ""), false, std::nullopt},
        FailureEnvelopeCase{"NotAnObject", Reply::raw("<html>", "text/html"), false, std::nullopt},
        FailureEnvelopeCase{
            "CodeAsText", Reply::json(Json{{"code", "0"}, {"msg", "怪"}}), false, QStringLiteral("怪")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, RecordsAndListsAreReadFromDataOrBelowIt)
{
    const Json person{{"user_id", "1"}, {"token", "t"}};
    server.answer("GET", "/app/one", Reply::envelope(person));
    // The list lies in a data field inside the envelope's own data, next to total, hence the path
    // /data/data.
    server.answer("GET", "/app/page", Reply::envelope(Json{{"data", Json::array({person, person})}, {"total", 2}}));
    // user_id is a number where the model reads text, which makes the record undecodable.
    server.answer("GET", "/app/bad", Reply::envelope(Json{{"user_id", 5}}));
    server.answer("GET", "/app/notalist", Reply::envelope(Json{{"data", "x"}}));

    EXPECT_EQ(await(api::record<UserTokenModel>(api::get(QStringLiteral("/app/one")))).userId, QStringLiteral("1"));
    EXPECT_EQ(await(api::list<UserTokenModel>(api::get(QStringLiteral("/app/page")), "/data/data")).size(), 2);
    EXPECT_EQ(await(api::value(api::get(QStringLiteral("/app/page")), "/data/total")), Json(2));
    // A wrong shape fails the operation with a decoding error, and the user is told.
    for (const char* path : {"/app/bad", "/app/notalist"}) {
        // Cleared for each path, or the notice of the first would satisfy the check for the
        // second.
        Overlay::resetInstance();
        try {
            if (QLatin1String(path) == QLatin1String("/app/bad"))
                await(api::record<UserTokenModel>(api::get(QString::fromLatin1(path))));
            else
                await(api::list<UserTokenModel>(api::get(QString::fromLatin1(path)), "/data/data"));
            ADD_FAILURE() << path << ": no failure";
        } catch (const ErrorEntity& error) {
            EXPECT_EQ(error.code(), -1);
            // Only the start is compared, as the error's message may go on with details; the
            // notice itself is the bare sentence.
            EXPECT_TRUE(error.message()->startsWith(QStringLiteral("返回数据格式错误")));
        }
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误")) << path;
    }
}

TEST_F(NetworkTest, ABusyCaptionShowsWhileWaitingAndIsReplacedByTheFailureNotice)
{
    // The body's second half comes 300 ms later: the slow request ends after the broken one.
    server.answer("POST", "/app/slow", Reply::stream({QByteArray("{"), QByteArray("}")}, 300ms));
    server.answer("POST", "/app/broken", Reply::status(500));
    // The request is under way before it is awaited: the caption is checked right after this line,
    // with no wait between.
    auto pending = api::flag(api::post(QStringLiteral("/app/slow")).busy(QStringLiteral("提交中...")));
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Loading);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("提交中..."));

    // Unlike a failure code in an envelope, a 500 status throws instead of giving false.
    EXPECT_THROW(
        await(api::flag(api::post(QStringLiteral("/app/broken")).busy(QStringLiteral("删除中...")))), ErrorEntity);
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("服务器内部错误"));
    // The slow request ending later leaves the failure notice alone.
    await(std::move(pending));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("服务器内部错误"));
}

TEST_F(NetworkTest, A401ClosesTheBusyCaptionAndTheOperationFails)
{
    signIn();
    server.answer("POST", "/app/del", Reply::status(401));
    EXPECT_THROW(
        await(api::flag(api::post(QStringLiteral("/app/del")).busy(QStringLiteral("删除中...")))), ErrorEntity);
    EXPECT_FALSE(Overlay::instance().isShowing());
    // Polled, because the move to the login page may come after the exception has reached the
    // caller.
    EXPECT_TRUE(
        testing_support::waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/login"); }));
}

TEST_F(NetworkTest, BytesAreTheRawBodyWithoutEnvelope)
{
    server.answer("GET", "/im-p/api/v1/project/excel/export", Reply::raw("PK\x03\x04"));
    EXPECT_EQ(await(api::bytes(api::get(QStringLiteral("/im-p/api/v1/project/excel/export"), Json{{"id", "9"}}))),
        QByteArray("PK\x03\x04"));
    // The Json given to api::get travels as the query string.
    EXPECT_EQ(server.requests().front().query.queryItemValue("id"), QStringLiteral("9"));
}

TEST_F(NetworkTest, ASocketOperationSendsNothingWhenTheSocketStaysDown)
{
    server.answer("POST", "/im-p/api/v1/project/fileToPkg", Reply::envelope(std::nullopt));
    server.socket().closeAll();
    // Nothing listens on the WebSocket path of this address.
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:1")));
    // The client is reset only after the address has changed, so that its attempts go to the dead
    // port, and with short test timings.
    WebsocketClient::resetForTests(fastTiming());
    // A socket that stays down gives false, not an exception, and the notice names the socket as
    // the cause.
    EXPECT_FALSE(await(api::flag(api::post(QStringLiteral("/im-p/api/v1/project/fileToPkg")).socket())));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("socket连接失败，请检查网络"));
}

} // namespace
