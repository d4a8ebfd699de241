/*
 * Runs each table row through a full exchange and checks the request, the result and what the
 * overlay shows. The Operation test makes three calls in a fixed order, success, failure envelope,
 * then status 500, each after a new scripted answer. The BadShape test makes one call and expects
 * an ErrorEntity.
 */
#include "operation_case.h"

namespace account_api_test {
namespace {

using devserver::Reply;
using testing_support::await;

// What went out, as JSON: the body of a POST, the query items (texts) of a GET.
Json sentOf(const devserver::RecordedRequest& request)
{
    if (request.method != "GET")
        return request.json();
    Json query = Json::object();
    // Assigning by key means a repeated query item would leave its last value.
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
        query[key.toStdString()] = value.toStdString();
    return query;
}

TEST_P(Operation, SendsItsRequestAndGivesTheResultOrTheEmptyResult)
{
    const OperationCase& c = GetParam();
    signIn();
    const QString path = QString::fromLatin1(c.path);

    server.answer(c.method, path, Reply::envelope(c.data));
    // The call is started but not yet awaited, so the overlay can be checked while the answer is
    // still pending.
    auto pending = c.run();
    if (*c.busy) {
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Loading);
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(c.busy));
    } else {
        EXPECT_FALSE(Overlay::instance().isShowing());
    }
    EXPECT_EQ(await(std::move(pending)), c.result);
    if (*c.successToast)
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(c.successToast));
    else
        EXPECT_FALSE(Overlay::instance().isShowing()) << "busy caption left open";
    // Counted before the later calls, which add requests of their own.
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, QByteArray(c.method));
    EXPECT_EQ(request.path, path);
    // Compared as dumped text, so 3 and "3" differ.
    EXPECT_EQ(sentOf(request).dump(), Json::parse(c.sent).dump());

    // Clears a success toast, which could otherwise pass for the failure's.
    Overlay::resetInstance();
    server.answer(c.method, path, Reply::failure(7, "操作失败"));
    EXPECT_EQ(await(c.run()), c.empty);
    if (c.toast) {
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("操作失败"));
    } else {
        EXPECT_FALSE(Overlay::instance().isShowing());
    }

    Overlay::resetInstance();
    server.answer(c.method, path, Reply::status(500));
    EXPECT_THROW(await(c.run()), ErrorEntity);
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("服务器内部错误"));
}

TEST_P(BadShape, FailsTheOperationWithANotice)
{
    const BadShapeCase& c = GetParam();
    signIn();
    server.answer(c.method, QString::fromLatin1(c.path), Reply::envelope(c.data));
    try {
        const Json result = await(c.run());
        ADD_FAILURE() << "no failure, gave " << result.dump();
    } catch (const ErrorEntity& error) {
        // The error's message may carry detail after the prefix, while the notice below shows the
        // prefix alone.
        EXPECT_EQ(error.code(), -1);
        EXPECT_TRUE(error.message().value_or(QString()).startsWith(QStringLiteral("返回数据格式错误")))
            << error.toString().toStdString();
    }
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误"));
}

} // namespace
} // namespace account_api_test
