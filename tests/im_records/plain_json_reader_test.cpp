#include "utils/json_fields.h"
#include "utils/plain_json_reader.h"

#include <gtest/gtest.h>

namespace {

// The JSON types of a value and of everything in it, in order: 101 and 101.0, 5 unsigned and
// 5 signed differ here though they compare equal.
std::string typesOf(const Json& value)
{
    std::string types = value.type_name();
    if (value.is_number_unsigned())
        types += "+";
    if (value.is_structured()) {
        types += "(";
        for (const Json& item : value)
            types += typesOf(item) + ",";
        types += ")";
    }
    return types;
}

// What the full parser builds: the same text, keys in the same order, the same types.
TEST(PlainJsonReader, BuildsExactlyWhatTheFullParserBuilds)
{
    const char* const texts[] = {
        R"({"event":"message","data":"根据资料，回答如下","id":"m-1","role":"assistant"})",
        R"( { "a" : [ true , false , null , { } , [ ] ] } )",
        "\t\r\n[1,-2,0,-0,123456789012345678,-123456789012345678]\n",
        R"({"a":1,"b":2,"a":{"c":3}})", // a repeated key: first place, last value
        R"(["\"\\\/\b\f\n\r\t","\u4e2d\u0041\u0000","\ud83d\ude00","😀é"])",
        R"("text")",
        "[[[[[[[[[[1]]]]]]]]]]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto plain = readPlainJson(text, kMaxJsonDepth);
        ASSERT_TRUE(plain);
        const Json full = Json::parse(text);
        EXPECT_EQ(plain->dump(), full.dump());
        EXPECT_EQ(typesOf(*plain), typesOf(full));
    }
}

// Left to the full parser, which reads some of them and refuses the others exactly as before.
TEST(PlainJsonReader, LeavesTheRestToTheFullParser)
{
    const struct {
        std::string text;
        bool readByTheFullParser;
    } cases[] = {
        {"1.5", true},
        {R"({"t":1e3})", true},
        {"1234567890123456789", true}, // 19 digits
        {"18446744073709551616", true}, // beyond 64 bits: a double
        {"\xEF\xBB\xBF{}", true}, // a byte-order mark
        {std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), false},
        {R"("\ud83d")", false}, // a lone surrogate
        {R"("\ude00x")", false},
        {"\"\xC0\x80\"", false}, // an overlong form
        {"\"\xED\xA0\x80\"", false}, // a surrogate in UTF-8
        {"\"\xF4\x90\x80\x80\"", false}, // beyond U+10FFFF
        {"\"\xE4\xB8\"", false}, // a cut character
        {"\"a\tb\"", false}, // a control character
        {"01", false},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {"{} x", false},
        {"tru", false},
        {"-", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(readPlainJson(c.text, kMaxJsonDepth));
        EXPECT_EQ(tryParseOutsideJson(c.text).has_value(), c.readByTheFullParser);
    }
}

} // namespace
