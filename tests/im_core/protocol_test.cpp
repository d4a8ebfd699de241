// The port protocol's values: operation ids, answers and their failures, the callback model.
#include "protocol/im_utils.h"
#include "protocol/port_model.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

TEST(OperationId, NewIdsAreVersion4UuidsInLowerCaseHexWithoutDashes)
{
    // 12 + 1 + 3 + 1 + 15 makes 32 digits: the 13th is the version, 4, and the 17th is the
    // variant, one of 8, 9, a or b.
    const std::regex form("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = IMUtils::checkOperationID();
        ASSERT_EQ(id.size(), 32u);
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
    // An id that the caller supplies is kept as it is, whatever its form.
    EXPECT_EQ(IMUtils::checkOperationID("given-id"), "given-id");
}

TEST(VelmoraErrorText, AbsentPartsAreWrittenAsNull)
{
    EXPECT_EQ(VelmoraError(10002, "尚未登录", "Login").toString(), "error: 10002, message: 尚未登录, method: Login");
    EXPECT_EQ(VelmoraError(-1, std::nullopt, std::nullopt).toString(), "error: -1, message: null, method: null");
    // An empty message is present, so it is written as nothing, not as null.
    EXPECT_STREQ(VelmoraError(401, "", "x").what(), "error: 401, message: , method: x");
}

TEST(PortResultValue, SuccessFailureAndMissingParts)
{
    EXPECT_EQ(PortResult::success(Json("text")).value(), "text");
    EXPECT_EQ(PortResult::success(Json(7)).value(), 7);
    // A success without a value raises instead of passing for null.
    EXPECT_THROW(PortResult::success(std::nullopt).value(), MissingValueError);
    // A failure without a code cannot become a VelmoraError, so it raises MissingValueError
    // instead.
    EXPECT_THROW(PortResult::failure("boom", std::nullopt, "Login").value(), MissingValueError);
    try {
        // What makes this a failure is that an error text is present, not that it says anything.
        PortResult::failure("", 5, std::nullopt).value();
        FAIL() << "a failure with an empty text must still raise";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.error, 5);
        EXPECT_EQ(error.message, "");
        EXPECT_EQ(error.method, std::nullopt);
    }
}

TEST(PortModelJson, ReadsTheBridgeMessageAndChecksItsKinds)
{
    const auto model = PortModel::fromJson(
        Json::parse(R"({"method":"OnError","operationID":"op","callMethodName":"Login","errCode":-3,"data":"bad"})"));
    EXPECT_EQ(model.method, "OnError");
    EXPECT_EQ(model.operationID, "op");
    EXPECT_EQ(model.callMethodName, "Login");
    EXPECT_EQ(model.errCode, -3);
    EXPECT_EQ(model.data, "bad");
    EXPECT_FALSE(model.sendPort);
    // The keys are written in the model's own order, not in that of the message read: data and
    // errCode now come before operationID.
    EXPECT_EQ(model.toJson().dump(),
        R"({"method":"OnError","data":"bad","errCode":-3,"operationID":"op","callMethodName":"Login"})");

    // Only the method is required; absent keys leave null data and empty optionals.
    const auto bare = PortModel::fromJson(Json::parse(R"({"method":"OnConnecting"})"));
    EXPECT_TRUE(bare.data.is_null());
    EXPECT_FALSE(bare.errCode || bare.operationID || bare.callMethodName);

    // In turn: not an object, no method, and then a wrong kind for the method, the operation id
    // and the error code.
    for (const char* bad :
        {R"([])", R"({})", R"({"method":1})", R"({"method":"x","operationID":2})", R"({"method":"x","errCode":"1"})"}) {
        EXPECT_THROW(PortModel::fromJson(Json::parse(bad)), std::runtime_error) << bad;
    }
}

TEST(ImUtilsDecoding, ObjectsAndListsOfObjects)
{
    const auto name = [](const Json& object) { return object.at("name").get<std::string>(); };
    EXPECT_EQ(IMUtils::toObj(R"({"name":"a"})", name), "a");
    EXPECT_EQ(IMUtils::toList(R"([{"name":"a"},{"name":"b"}])", name), (QList<std::string>{"a", "b"}));
    EXPECT_TRUE(IMUtils::toList("[]", name).empty());
    // A list is not made from a single object, nor an object from a list, and each entry of a list
    // must itself be an object.
    EXPECT_THROW(IMUtils::toList(R"({"name":"a"})", name), std::runtime_error);
    EXPECT_THROW(IMUtils::toList(R"([1])", name), std::runtime_error);
    EXPECT_THROW(IMUtils::toObj("[]", name), std::runtime_error);
    // Text that is not JSON at all is reported as JsonReadError.
    EXPECT_THROW(IMUtils::toObj("not json", name), JsonReadError);
}

} // namespace
