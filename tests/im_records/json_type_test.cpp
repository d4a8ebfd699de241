// The client's JSON value: an object keeps its keys in the order they came and moves, never
// copies, its values when it grows.
#include "utils/json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonType, AnObjectThatGrowsMovesTheValuesItHolds)
{
    // A text this long keeps its characters on the heap. Moving the string hands that buffer over
    // and copying allocates another, so an unchanged address proves a move.
    Json object{{"content", std::string(1 << 20, 'a')}};
    const char* text = object["content"].get_ref<const std::string&>().data();
    // This reference is used before the loop below and not after it, since adding keys can
    // relocate the values it points into.
    Json& nested = object["list"] = Json::array({Json{{"deep", std::string(1 << 16, 'b')}}});
    const char* deep = nested[0]["deep"].get_ref<const std::string&>().data();
    for (int i = 0; i < 100; ++i)
        object["key" + std::to_string(i)] = i;
    EXPECT_EQ(object["content"].get_ref<const std::string&>().data(), text);
    EXPECT_EQ(object["list"][0]["deep"].get_ref<const std::string&>().data(), deep);
}

TEST(JsonType, KeysKeepTheirOrderThroughParsingLookupAndErasure)
{
    Json object = Json::parse(R"({"z":1,"a":2,"m":{"y":3,"b":4}})");
    EXPECT_EQ(object.dump(), R"({"z":1,"a":2,"m":{"y":3,"b":4}})");
    EXPECT_EQ(object.at(std::string_view("a")), 2);
    EXPECT_EQ(object.value("m", Json()).at("b"), 4);
    EXPECT_TRUE(object.contains("m"));
    EXPECT_THROW((void)object.at("absent"), Json::out_of_range);

    // "b" is new at this level, the one inside "m" being separate, so it goes to the end.
    object["b"] = 5;
    object["z"] = 6; // an existing key keeps its place
    EXPECT_EQ(object.erase("a"), 1u);
    EXPECT_EQ(object.erase("absent"), 0u);
    object.erase(object.find("m"));
    EXPECT_EQ(object.dump(), R"({"z":6,"b":5})");
    EXPECT_EQ(Json::parse(R"({"k":1,"x":0,"k":2})").dump(), R"({"k":2,"x":0})")
        << "a repeated key: its first place, its last value";
    EXPECT_EQ(Json::parse(R"({"a":1,"b":2})"), Json::parse(R"({"a":1,"b":2})"));
    // Equality takes key order into account, so the same pairs in another order make a different
    // object.
    EXPECT_NE(Json::parse(R"({"a":1,"b":2})"), Json::parse(R"({"b":2,"a":1})"));
}

} // namespace
