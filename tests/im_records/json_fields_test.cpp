/*
 * Checks how JSON fields are read into optional values, how they are written back, and how deeply
 * text from outside may nest. The reader tests put a JsonFieldReader on a parsed object and ask
 * for a key: a missing or null field gives an empty optional unless a required reader is used, and
 * a wrong type throws JsonReadError. The error's path gains a part at each enclosing record or
 * list. JsonFieldWriter runs the other way, as a chain of calls ended by take(). The OutsideJson
 * tests work on raw text and compare the parser that throws with the one that returns an empty
 * result.
 */
#include "record_json.h"
#include "utils/json_fields.h"

#include <gtest/gtest.h>

namespace {

enum class Kind { Text, Integer, Flag, Real, Object, Array };

// What a reader makes of the value under "v": its JSON text, "absent" or "error".
std::string readAs(Kind kind, const Json& object)
{
    // The reader is built outside the try block, so a root that is not an object would throw out
    // of readAs instead of coming back as "error". The table therefore passes objects alone.
    const JsonFieldReader in(object);
    try {
        switch (kind) {
        case Kind::Text:
            // Values are wrapped in Json again before dumping, so the type shows in the spelling:
            // a text 7 would come back in quotes, an integer as 7 and a real as 7.0.
            if (auto v = in.text("v"))
                return Json(v->toStdString()).dump();
            return "absent";
        case Kind::Integer:
            if (auto v = in.integer("v"))
                return Json(*v).dump();
            return "absent";
        case Kind::Flag:
            if (auto v = in.flag("v"))
                return Json(*v).dump();
            return "absent";
        case Kind::Real:
            if (auto v = in.real("v"))
                return Json(*v).dump();
            return "absent";
        case Kind::Object:
            if (auto v = in.object("v"))
                return v->dump();
            return "absent";
        case Kind::Array:
            if (auto v = in.array("v"))
                return v->dump();
            return "absent";
        }
    } catch (const JsonReadError& error) {
        // The path is the bare key because v sits directly in the root. A mismatch marks the test
        // failed but does not stop it, so the returned "error" is still compared with the table.
        EXPECT_EQ(error.path(), "v");
        return "error";
    }
    // Reached just when kind matches no case. No row expects this text, so a new Kind without a
    // case here fails its rows.
    return "unreachable";
}

// One row: which reader to call, the JSON text to parse, and the exact string readAs must return.
struct ReadCase {
    Kind kind;
    const char* object;
    const char* expected;
};

class JsonFieldReaderTypes : public ::testing::TestWithParam<ReadCase> { };

TEST_P(JsonFieldReaderTypes, KeepsIntegersRealsTextsAndFlagsApart)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(readAs(c.kind, json(c.object)), c.expected) << c.object;
}

// The integer rows mark the edges of the signed 64-bit range: 9223372036854775807 is read, while
// one more is refused rather than wrapped to a negative number. 101.0 is refused as an integer
// although it is whole, because its spelling makes it a real; the reverse is allowed, so 120 read
// as a real gives 120.0. An empty text is a value and stays apart from absent.
INSTANTIATE_TEST_SUITE_P(Table, JsonFieldReaderTypes,
    ::testing::Values(ReadCase{Kind::Text, R"({"v": "张三"})", R"("张三")"},
        ReadCase{Kind::Text, R"({"v": ""})", R"("")"}, ReadCase{Kind::Text, R"({})", "absent"},
        ReadCase{Kind::Text, R"({"v": null})", "absent"}, ReadCase{Kind::Text, R"({"v": 7})", "error"},
        ReadCase{Kind::Text, R"({"v": ["a"]})", "error"}, ReadCase{Kind::Integer, R"({"v": 101})", "101"},
        ReadCase{Kind::Integer, R"({"v": -1})", "-1"},
        ReadCase{Kind::Integer, R"({"v": 9223372036854775807})", "9223372036854775807"},
        ReadCase{Kind::Integer, R"({"v": -9223372036854775808})", "-9223372036854775808"},
        ReadCase{Kind::Integer, R"({"v": 9223372036854775808})", "error"},
        ReadCase{Kind::Integer, R"({"v": 101.0})", "error"}, ReadCase{Kind::Integer, R"({"v": 1024.5})", "error"},
        ReadCase{Kind::Integer, R"({"v": "101"})", "error"}, ReadCase{Kind::Integer, R"({"v": true})", "error"},
        ReadCase{Kind::Integer, R"({"v": null})", "absent"}, ReadCase{Kind::Flag, R"({"v": false})", "false"},
        ReadCase{Kind::Flag, R"({"v": 1})", "error"}, ReadCase{Kind::Flag, R"({"v": "true"})", "error"},
        ReadCase{Kind::Real, R"({"v": 120})", "120.0"}, ReadCase{Kind::Real, R"({"v": 30.5})", "30.5"},
        ReadCase{Kind::Real, R"({"v": "30.5"})", "error"}, ReadCase{Kind::Real, R"({"v": null})", "absent"},
        ReadCase{Kind::Object, R"({"v": {"a": 1}})", R"({"a":1})"}, ReadCase{Kind::Object, R"({"v": []})", "error"},
        ReadCase{Kind::Array, R"({"v": [1, "a"]})", R"([1,"a"])"}, ReadCase{Kind::Array, R"({"v": {}})", "error"},
        ReadCase{Kind::Array, R"({"v": null})", "absent"}));

TEST(JsonFieldReader, RefusesAnythingButAnObject)
{
    // One root of each other shape: array, null, text and number. Null is refused here, although a
    // null field inside an object merely counts as absent.
    for (const char* text : {"[]", "null", "\"x\"", "3"}) {
        try {
            JsonFieldReader reader(json(text));
            ADD_FAILURE() << text << " was accepted";
        } catch (const JsonReadError& error) {
            // The failing value is the root itself, so there is no key to name and the path stays
            // empty.
            EXPECT_EQ(error.path(), "");
            EXPECT_NE(std::string(error.what()).find("应为对象"), std::string::npos) << error.what();
        }
    }
}

TEST(JsonFieldReader, RequiredFieldsFailWhenMissingOrNull)
{
    // "none" is present but null and "missing" is not there at all; the required readers treat
    // both the same way.
    const Json object = json(R"({"id": "a", "none": null, "ids": ["x", "y"], "mixed": ["x", 1]})");
    const JsonFieldReader in(object);
    EXPECT_EQ(in.requiredText("id"), QStringLiteral("a"));
    EXPECT_THROW(in.requiredText("none"), JsonReadError);
    EXPECT_THROW(in.requiredText("missing"), JsonReadError);
    EXPECT_EQ(in.requiredTexts("ids"), QStringList({"x", "y"}));
    EXPECT_THROW(in.requiredTexts("none"), JsonReadError);
    try {
        in.texts("mixed");
        ADD_FAILURE() << "a number inside a text list was accepted";
    } catch (const JsonReadError& error) {
        // The index counts from zero and follows the key without a dot: "x" at 0 passes and the
        // number at 1 stops the reading.
        EXPECT_EQ(error.path(), "mixed[1]");
    }
}

TEST(JsonFieldReader, LenientListsKeepOnlyTheExpectedShape)
{
    const Json object = json(R"({"texts": ["a", "b"], "mixed": ["a", 7, 1.5, true, null, {"k": 1}], "notList": "a"})");
    const JsonFieldReader in(object);
    // textsIfArray is all or nothing. One item that is not a text empties the whole result, so a
    // caller never gets a shortened list.
    EXPECT_EQ(in.textsIfArray("texts"), QStringList({"a", "b"}));
    EXPECT_EQ(in.textsIfArray("mixed"), std::nullopt);
    EXPECT_EQ(in.textsIfArray("notList"), std::nullopt);
    // textFormsIfArray keeps each item instead: texts stay as they are and the rest become their
    // compact JSON, so a null item turns into the text "null" and the count of six is kept.
    EXPECT_EQ(in.textFormsIfArray("mixed"), QStringList({"a", "7", "1.5", "true", "null", R"({"k":1})"}));
    EXPECT_EQ(in.textFormsIfArray("notList"), std::nullopt);
}

// Records with defaults (the server's records) read through the same readers.
TEST(JsonFieldReader, ServerRecordsTakeDefaultsWithValueOr)
{
    const Json object = json(R"({"name": null, "level": 3, "bad": "3"})");
    const JsonFieldReader in(object);
    EXPECT_EQ(in.text("name").value_or(QString()), QString());
    EXPECT_EQ(in.text("missing").value_or(QString()), QString());
    EXPECT_EQ(in.integer("level").value_or(0), 3);
    // value_or replaces just an absent or null field. The wrong type throws inside integer(),
    // before value_or can supply its default.
    EXPECT_THROW((void)in.integer("bad").value_or(0), JsonReadError);
}

TEST(JsonReadError, NamesTheWholePathFromTheOuterRecord)
{
    // within() returns a new error with the given part put in front, so the calls go from the
    // innermost record outwards: contentType, then quoteMessage.contentType, then
    // quoteElem.quoteMessage.contentType.
    const JsonReadError inner("contentType", "应为整数，实际为 string");
    EXPECT_EQ(inner.within("quoteMessage").within("quoteElem").path(), "quoteElem.quoteMessage.contentType");
    // The joining dot is left out where the inner path starts with an index or is empty; otherwise
    // these would read "list.[2]" and "group.".
    EXPECT_EQ(JsonReadError("[2]", "x").within("list").path(), "list[2]");
    EXPECT_EQ(JsonReadError("", "x").within("group").path(), "group");
    const std::string text = inner.within("quoteMessage").what();
    EXPECT_NE(text.find("quoteMessage.contentType"), std::string::npos) << text;
}

// The smallest record that suits both directions: a static fromJson for the reader's record
// templates and a toJson for the writer's. A name of the wrong type throws from within fromJson,
// which lets the list tests check a path below an item.
struct Item {
    std::optional<QString> name;
    static Item fromJson(const Json& json) { return {JsonFieldReader(json).text("name")}; }
    Json toJson() const { return JsonFieldWriter().put("name", name).take(); }
};

TEST(JsonFieldWriter, WritesKeysInOrderWithNullsUnlessAskedToLeaveThemOut)
{
    // The second item has no name. It must still be written as an object with a null name, not
    // dropped from the list.
    const std::optional<QList<Item>> items = QList<Item>{{QStringLiteral("a")}, {}};
    const Json written = JsonFieldWriter()
                             .put("z", std::optional<QString>())
                             .put("a", std::optional<qint64>(1))
                             .put("real", std::optional<double>(2.0))
                             .put("flag", false)
                             .putRecord("item", std::optional<Item>())
                             .putRecordIfPresent("skipped", std::optional<Item>())
                             .putRecords("items", items)
                             .putRecordsIfPresent("noItems", std::optional<QList<Item>>())
                             .put("texts", std::optional<QStringList>(QStringList{"x"}))
                             .take();
    // Keys appear in the order of the calls, not sorted. The two IfPresent calls got empty
    // optionals and leave no key, while plain put and putRecord write null. The real 2.0 keeps its
    // fraction, so it reads back as a real.
    EXPECT_EQ(written.dump(),
        R"({"z":null,"a":1,"real":2.0,"flag":false,"item":null,"items":[{"name":"a"},{"name":null}],"texts":["x"]})");
}

TEST(JsonFieldReader, RecordListsNameTheFailingItem)
{
    const Json object = json(R"({"items": [{"name": "a"}, {"name": 2}], "notObjects": [1], "notArray": {}})");
    const JsonFieldReader in(object);
    // Runs one read and gives back the path of its failure. The path is returned by value because
    // the caught error is gone once the handler ends.
    auto path = [](auto read) {
        try {
            read();
        } catch (const JsonReadError& error) {
            return error.path();
        }
        return std::string("no error");
    };
    EXPECT_EQ(path([&] { in.records<Item>("items"); }), "items[1].name");
    EXPECT_EQ(path([&] { in.records<Item>("notObjects"); }), "notObjects[0]");
    EXPECT_EQ(path([&] { in.records<Item>("notArray"); }), "notArray");
    EXPECT_EQ(path([&] { in.record<Item>("notObjects"); }), "notObjects");
    // The IfArray and IfObject readers forgive the wrong outer shape alone. Once the value is an
    // array, its items are read strictly, so the 1 inside notObjects still fails at index 0.
    EXPECT_EQ(path([&] { in.recordsIfArray<Item>("notArray"); }), "no error");
    EXPECT_EQ(path([&] { in.recordsIfArray<Item>("notObjects"); }), "notObjects[0]");
    EXPECT_EQ(path([&] { in.recordIfObject<Item>("notObjects"); }), "no error");
}

} // namespace

namespace {

// Builds depth openers followed by as many closers: nested(3) gives [[[]]], and zero gives an
// empty text.
std::string nested(int depth, const char* open = "[", const char* close = "]")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(OutsideJson, NestingIsAcceptedUpToTheLimitAndRefusedBeyondWithoutRecursing)
{
    EXPECT_EQ(parseOutsideJson(nested(kMaxJsonDepth)).dump(), nested(kMaxJsonDepth));
    EXPECT_THROW(parseOutsideJson(nested(kMaxJsonDepth + 1)), JsonReadError);
    // 60,000 levels: the size a hostile server sends; refused at level 65 without a crash.
    EXPECT_THROW(parseOutsideJson(R"({"code":0,"data":)" + nested(60000) + "}"), JsonReadError);
    // The same depth made of objects, so that braces are shown to count like square brackets.
    std::string objects;
    for (int i = 0; i < 60000; ++i)
        objects += R"({"a":)";
    EXPECT_FALSE(tryParseOutsideJson(objects + "1" + std::string(60000, '}')));
    // Malformed text and excessive depth throw different types from parseOutsideJson, so a caller
    // that wants to handle both has to catch both. tryParseOutsideJson turns either into an empty
    // result.
    EXPECT_THROW(parseOutsideJson("{oops"), Json::parse_error);
    EXPECT_FALSE(tryParseOutsideJson("{oops"));
    EXPECT_EQ(tryParseOutsideJson(R"({"a":[1,{"b":null}]})")->dump(), R"({"a":[1,{"b":null}]})");
}

// The depth is counted before parsing: brackets inside texts do not count, whatever the escapes
// before their closing quote, and a quote inside a text does not end it.
TEST(OutsideJson, BracketsInsideTextsDoNotCountTowardsTheDepth)
{
    // deep is one level too many by itself. allowed is one level short, because the array or
    // object around it in the cases below uses up the last one.
    const std::string deep = nested(kMaxJsonDepth + 1);
    const std::string allowed = nested(kMaxJsonDepth - 1);
    // In the fourth case the text holds two brackets and an escaped backslash, and its closing
    // quote then really closes it. The outer array plus allowed reaches the limit exactly, so
    // counting those two brackets would wrongly refuse it.
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"[\"" + deep + "\"]", true},
        {"[\"\\\"" + deep + "\"]", true}, // an escaped quote keeps the text open
        {"[\"\\\\\"," + deep + "]", false}, // an escaped backslash does not: the brackets count
        {"[\"[[\\\\\"," + allowed + "]", true},
        {"[\"\\\\\\\"" + deep + "\"]", true}, // three backslashes escape the quote again
        {"{\"k\\\"}\":" + allowed + "}", true},
    };
    for (const auto& c : cases) {
        // The texts run to more than a hundred characters; their first twelve are enough to tell
        // the cases apart in a failure message.
        SCOPED_TRACE(c.text.substr(0, 12));
        EXPECT_EQ(tryParseOutsideJson(c.text).has_value(), c.accepted);
    }
}

// Found by the stream fuzz target: the parser reports a number beyond a double's range as
// out_of_range, which escaped the "not JSON" handling and ended the client from a stream line.
TEST(OutsideJson, NumberBeyondTheRangeOfADoubleIsRefusedLikeOtherBadInput)
{
    for (const char* text : {"1E400", R"({"content":-22E222222222})", "[1e99999]"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseOutsideJson(text), JsonReadError);
        EXPECT_FALSE(tryParseOutsideJson(text));
    }
    // Large numbers within a double's range stay accepted. 18446744073709551616 is one more than
    // an unsigned 64-bit integer holds, so it becomes a real and is written in exponent form.
    EXPECT_EQ(parseOutsideJson("[1E300,18446744073709551616]").dump(), "[1e+300,1.8446744073709552e+19]");
}

} // namespace
