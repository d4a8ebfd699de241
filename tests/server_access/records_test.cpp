/*
 * Pins the JSON form of the login record and the bus models: key names, key order, and the
 * treatment of null, missing and wrongly typed values. The printed text is compared instead of the
 * Json value, which makes the order of keys part of the check.
 */
#include "model/bus_model.h"
#include "model/user_token_model.h"
#include "utils/json_read.h"

#include <gtest/gtest.h>

namespace {

TEST(UserTokenModel, MissingAndNullKeysGiveEmptyTextsAndKeysKeepTheirOrder)
{
    const auto model = UserTokenModel::fromJson(Json::parse(R"({"openid":"o","token":null,"user_id":"7"})"));
    EXPECT_EQ(model.userId, QStringLiteral("7"));
    EXPECT_EQ(model.imToken, QString());
    EXPECT_EQ(model.token, QString());
    EXPECT_EQ(model.openid, QStringLiteral("o"));
    EXPECT_EQ(model.toJson().dump(), R"({"user_id":"7","im_token":"","token":"","openid":"o"})");
    // A record built by default prints null, while one read from JSON prints "" for a missing key,
    // so the two states stay distinguishable.
    EXPECT_EQ(UserTokenModel{}.toJson().dump(), R"({"user_id":null,"im_token":null,"token":null,"openid":null})");
}

TEST(UserTokenModel, AValueOfAnotherTypeFailsTheReading)
{
    // The number 7 is not converted to "7"; only null and absence are tolerated.
    EXPECT_THROW(UserTokenModel::fromJson(Json::parse(R"({"user_id":7})")), JsonReadError);
    EXPECT_THROW(UserTokenModel::fromJson(Json::array()), JsonReadError);
}

TEST(BusModels, PrintAsTheirJsonObjects)
{
    EXPECT_EQ((BusModel{QStringLiteral("router"), QStringLiteral("/login")}.toJson().dump()),
        R"({"name":"router","data":"/login"})");
    EXPECT_EQ(BusModel{}.toJson().dump(), R"({"name":null,"data":null})");
    EXPECT_EQ((BusModel2{QStringLiteral("文本"), QStringLiteral("ai_chat")}.toJson().dump()),
        R"({"text":"文本","pageName":"ai_chat"})");
}

} // namespace
