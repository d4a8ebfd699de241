// The editor's Markdown dialect: reading Markdown into documents and writing them back.
#include "components/markdown_editor/dialect/delta_to_markdown.h"
#include "components/markdown_editor/dialect/markdown_to_delta.h"

#include <gtest/gtest.h>

namespace {

// Builds a delta from its JSON form (the inverse of Delta::toJson for inserts).
Delta deltaFromJson(const char* json)
{
    Delta delta;
    for (const auto& op : Json::parse(json)) {
        // An operation with no insert key fails here instead of being skipped, so a mistyped row
        // cannot pass as a shorter document.
        const auto& insert = op.at("insert");
        // A missing attributes key counts as an empty object, which lets the rows leave it out for
        // plain text.
        const auto attributes = op.value("attributes", DeltaAttributes::object());
        if (insert.is_string()) {
            delta.insert(QString::fromStdString(insert.get<std::string>()), attributes);
        } else {
            // The type goes into the embed's own field while its data starts as the whole insert
            // object, so both underscore keys are taken out again below. For example
            // {"table":[["a"]],"_type":"table","_inline":false} ends as type table with data
            // {"table":[["a"]]}. Several write cases leave out _inline; erasing an absent key
            // changes nothing.
            DocumentEmbed embed{QString::fromStdString(insert.at("_type").get<std::string>()), insert};
            embed.data.erase("_type");
            embed.data.erase("_inline");
            delta.insert(embed, attributes);
        }
    }
    return delta;
}

// Turns a case description into a test name GoogleTest accepts, which allows letters, digits and
// underscores: "empty 2x2 table" becomes empty_2x2_table. Names must be unique within a suite, so
// two descriptions that differ only in spaces or punctuation would clash.
std::string caseName(const char* text)
{
    std::string name;
    // The cast matters where char is signed: isalnum is undefined for negative values, which the
    // bytes of non-ASCII text would be.
    for (const char ch : std::string(text))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

struct ReadCase {
    const char* name;
    // Needs no line break at the end; the reader supplies the one that closes the last line.
    const char* markdown;
    const char* delta; // expected operations, JSON
};

// Line attributes sit on the break that ends the line and inline ones on the text run, so "##
// Title" gives plain text and then a break with heading 2. An embed is followed by a break of its
// own. Some rows pin near neighbours apart: three spaces before "2)" give indent 1, while four
// before a bullet give none; a width of 1.2.3 falls back to 200, while the height beside it keeps
// its 5. A fence holding a table yields the table embed and no code line.
const ReadCase kReadCases[] = {
    {"empty text", "", R"([{"insert":"\n"}])"},
    {"heading", "## Title", R"([{"insert":"Title"},{"insert":"\n","attributes":{"heading":2}}])"},
    {"single hash is a paragraph", "#", R"([{"insert":"#\n"}])"},
    {"heading with a bold run", "# A **b**",
        R"([{"insert":"A "},{"insert":"b","attributes":{"b":true}},{"insert":"\n","attributes":{"heading":1}}])"},
    {"numbered items with indent", "1. one\n   2) two",
        R"([{"insert":"one"},{"insert":"\n","attributes":{"block":"ol"}},
            {"insert":"two"},{"insert":"\n","attributes":{"block":"ol","indent":1}}])"},
    {"bullet items, leading spaces ignored", "* a\n    * b",
        R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ul"}},
            {"insert":"b"},{"insert":"\n","attributes":{"block":"ul"}}])"},
    {"dash is not a bullet", "- item", R"([{"insert":"- item\n"}])"},
    {"check items", "- [ ] todo\n- [x] done\n- [X] also",
        R"([{"insert":"todo"},{"insert":"\n","attributes":{"block":"cl"}},
            {"insert":"done"},{"insert":"\n","attributes":{"block":"cl","checked":true}},
            {"insert":"also"},{"insert":"\n","attributes":{"block":"cl","checked":true}}])"},
    {"quote with heading and nested marker", "> # T\n> > x",
        R"([{"insert":"T"},{"insert":"\n","attributes":{"block":"quote","heading":1}},
            {"insert":"> x"},{"insert":"\n","attributes":{"block":"quote"}}])"},
    {"fence keeps text raw and its language, drops quote marker", "```cpp\n**a**\n> b\n\n```",
        R"([{"insert":"**a**"},{"insert":"\n","attributes":{"block":"code","language":"cpp"}},
            {"insert":"b"},{"insert":"\n","attributes":{"block":"code","language":"cpp"}},
            {"insert":"\n","attributes":{"block":"code","language":"cpp"}}])"},
    {"two fences keep their languages", "```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```",
        R"([{"insert":"<svg/>"},{"insert":"\n","attributes":{"block":"code","language":"svg"}},
            {"insert":"graph TD"},{"insert":"\n","attributes":{"block":"code","language":"mermaid"}}])"},
    {"table inside a fence", "```\n| a |\n|---|\n```",
        R"([{"insert":{"table":[["a"]],"_type":"table","_inline":false}},{"insert":"\n"}])"},
    {"inline marks", "a *i* __b__ ~~s~~ `c` ***bi*** x",
        R"([{"insert":"a "},{"insert":"i","attributes":{"i":true}},{"insert":" "},
            {"insert":"b","attributes":{"b":true}},{"insert":" "},{"insert":"s","attributes":{"s":true}},
            {"insert":" "},{"insert":"c","attributes":{"c":true}},{"insert":" "},
            {"insert":"bi","attributes":{"b":true,"i":true}},{"insert":" x\n"}])"},
    {"nested runs", "**a ~~b~~**",
        R"([{"insert":"a ","attributes":{"b":true}},{"insert":"b","attributes":{"b":true,"s":true}},{"insert":"\n"}])"},
    {"no runs inside inline code", "`**x**`", R"([{"insert":"**x**","attributes":{"c":true}},{"insert":"\n"}])"},
    {"link", "see [site](https://a.cn) now",
        R"([{"insert":"see "},{"insert":"site","attributes":{"a":"https://a.cn"}},{"insert":" now\n"}])"},
    {"link inside bold", "**before [l](u) after**",
        R"([{"insert":"before ","attributes":{"b":true}},{"insert":"l","attributes":{"b":true,"a":"u"}},
            {"insert":" after","attributes":{"b":true}},{"insert":"\n"}])"},
    {"styled text inside a link", "[**a**](u) and **b**",
        R"([{"insert":"a","attributes":{"a":"u","b":true}},{"insert":" and "},
            {"insert":"b","attributes":{"b":true}},{"insert":"\n"}])"},
    {"link before a styled run stays literal", "[x](u) **b**",
        R"([{"insert":"[x](u) "},{"insert":"b","attributes":{"b":true}},{"insert":"\n"}])"},
    {"table", "| a | b |\n| --- | :-: |\n| c | d |\ntext",
        R"([{"insert":{"table":[["a","b"],["c","d"]],"_type":"table","_inline":false}},{"insert":"\n"},
            {"insert":"text\n"}])"},
    {"table rows of different lengths", "|h1|h2|h3|\n|-|-|-|\n|x|",
        R"([{"insert":{"table":[["h1","h2","h3"],["x"]],"_type":"table","_inline":false}},{"insert":"\n"}])"},
    {"pipe line without separator is text", "| a |\nb", R"([{"insert":"| a |\nb\n"}])"},
    {"sized image drops the rest of the line", "x ![alt](http://h/i.png){width=10.5px height=20px} y",
        R"([{"insert":{"source":"http://h/i.png","width":10.5,"height":20.0,"_type":"image","_inline":false}},
            {"insert":"\n"}])"},
    {"image without size is 200 by 200", "![](a.png)",
        R"([{"insert":{"source":"a.png","width":200.0,"height":200.0,"_type":"image","_inline":false}},
            {"insert":"\n"}])"},
    {"unreadable size falls back to 200", "![](a.png){width=1.2.3px height=5px}",
        R"([{"insert":{"source":"a.png","width":200.0,"height":5.0,"_type":"image","_inline":false}},
            {"insert":"\n"}])"},
    {"blank lines between paragraphs vanish", "a\n\n\nb", R"([{"insert":"a\nb\n"}])"},
    {"a leading empty line stays", "\nb", R"([{"insert":"\nb\n"}])"},
    {"carriage return stays in the line", "a\r\nb", R"([{"insert":"a\r\nb\n"}])"},
};

// Holds no state; it names the suite and fixes the parameter type, so one row cannot affect
// another.
class DialectRead : public ::testing::TestWithParam<ReadCase> { };

TEST_P(DialectRead, ProducesTheDocument)
{
    const auto& c = GetParam();
    const auto read = MarkdownToDelta::convert(QString::fromUtf8(c.markdown));
    // On a mismatch the delta that was read is printed as JSON, close to the form of the expected
    // column, so the two can be compared by eye.
    EXPECT_EQ(read, deltaFromJson(c.delta)) << read.toJson().dump();
}

// A row added to the table becomes a test without further registration. ValuesIn copies the rows,
// but their pointers still refer to string literals, which live as long as the program.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialectRead, ::testing::ValuesIn(kReadCases), [](const auto& info) { return caseName(info.param.name); });

// The last two fields swap roles against ReadCase: here the delta is the input and the Markdown
// the expectation. All are plain C strings, so a row with them in the wrong order still compiles.
struct WriteCase {
    const char* name;
    const char* delta;
    // Compared in full, trailing line breaks included, because the blank line after the last block
    // is part of the format.
    const char* markdown;
};

// A block ends in two line breaks, while neighbouring lines of one list, quote or code block are
// joined by one. A table or image that is written ends in three; one with no rows or no source
// leaves just the two. Numbering keeps a counter per indent level: a, b at indent 1 and c give 1,
// 1 and 2, so the inner item does not disturb the outer count. Spaces at the edge of a styled run
// move outside its marks, since "**a **" would not read as bold in common Markdown.
const WriteCase kWriteCases[] = {
    {"empty document", R"([])", "\n\n"},
    {"paragraph", R"([{"insert":"abc\n"}])", "abc\n\n"},
    {"table", R"([{"insert":{"table":[["a","b"],["c","d"]],"_type":"table","_inline":false}},{"insert":"\n"}])",
        "| a | b |\n| --- | --- |\n| c | d |\n\n\n"},
    {"empty 2x2 table", R"([{"insert":{"table":[["",""],["",""]],"_type":"table"}},{"insert":"\n"}])",
        "|  |  |\n| --- | --- |\n|  |  |\n\n\n"},
    {"table without rows", R"([{"insert":{"table":[],"_type":"table"}},{"insert":"\n"}])", "\n\n"},
    {"image with default size", R"([{"insert":{"source":"u.png","_type":"image"}},{"insert":"\n"}])",
        "![图片](u.png){width=200.0px height=200.0px}\n\n\n"},
    {"image without source", R"([{"insert":{"source":"","_type":"image"}},{"insert":"\n"}])", "\n\n"},
    {"other embed", R"([{"insert":{"_type":"video"}},{"insert":"\n"}])", "\n\n"},
    {"check items", R"([{"insert":"done"},{"insert":"\n","attributes":{"block":"cl","checked":true}},
            {"insert":"todo"},{"insert":"\n","attributes":{"block":"cl"}}])",
        "- [X] done\n- [ ] todo\n\n"},
    {"numbered items count per indent level",
        R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"ol"}},
            {"insert":"b"},{"insert":"\n","attributes":{"block":"ol","indent":1}},
            {"insert":"c"},{"insert":"\n","attributes":{"block":"ol"}}])",
        "1. a\n  1. b\n2. c\n\n"},
    {"code block", R"([{"insert":"x"},{"insert":"\n","attributes":{"block":"code"}},
            {"insert":"  y"},{"insert":"\n","attributes":{"block":"code"}},{"insert":"after\n"}])",
        "```\nx\n  y\n```\n\nafter\n\n"},
    {"quote lines each carry the marker", R"([{"insert":"a"},{"insert":"\n","attributes":{"block":"quote"}},
            {"insert":"b"},{"insert":"\n","attributes":{"block":"quote"}}])",
        "> a\n> b\n\n"},
    {"trailing space moves out of the mark", R"([{"insert":"a ","attributes":{"b":true}},{"insert":"c\n"}])",
        "**a** c\n\n"},
    {"leading space moves before the mark",
        R"([{"insert":"a"},{"insert":" c","attributes":{"i":true}},{"insert":"\n"}])", "a _c_\n\n"},
    {"underline and colours are lost", R"([{"insert":"u","attributes":{"u":true,"bg":4287691159}},{"insert":"\n"}])",
        "u\n\n"},
    {"bulleted item after a heading", R"([{"insert":"T"},{"insert":"\n","attributes":{"heading":3}},
            {"insert":"x"},{"insert":"\n","attributes":{"block":"ul"}}])",
        "### T\n\n* x\n\n"},
};

class DialectWrite : public ::testing::TestWithParam<WriteCase> { };

TEST_P(DialectWrite, WritesTheMarkdown)
{
    const auto& c = GetParam();
    // Both sides become std::string so that the comparison is by UTF-8 bytes, which also covers
    // the non-ASCII alt text of images.
    EXPECT_EQ(DeltaToMarkdown::convert(deltaFromJson(c.delta)).toStdString(), std::string(c.markdown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectWrite, ::testing::ValuesIn(kWriteCases), [](const auto& info) { return caseName(info.param.name); });

// What the dialect promises to keep: written Markdown reads back into the same document, and
// writing that again gives the same text.
TEST(DialectRoundTrip, KeepsWhatTheDialectCarries)
{
    // Each text is already in the writer's own spelling: underscores for italics, a capital X for
    // checked items, two spaces per indent level, one decimal on sizes. Another spelling the
    // reader accepts, such as *i* or [x], would come back changed and fail the text comparison, so
    // new entries must follow the written form.
    const char* texts[] = {
        "# Heading\n\n## Second **bold**\n\n",
        "plain _italic_ **bold** ~~gone~~ `code` [link](https://x.cn/a?b=1)\n\n",
        "**_both_** and **[bold link](u)**\n\n",
        "* one\n* two\n\n1. first\n  1. inner\n2. second\n\n- [X] done\n- [ ] open\n\n",
        "> quoted **text**\n> again\n\n",
        "```\nint a = 1;\n  indented\n```\n\n",
        "| a | b |\n| --- | --- |\n| c | d |\n\n\n",
        "|  |  |\n| --- | --- |\n|  |  |\n\n\n",
        "![图片](https://h/i.png){width=320.5px height=200.0px}\n\n\n",
    };
    for (const char* text : texts) {
        const auto markdown = QString::fromUtf8(text);
        const auto document = MarkdownToDelta::convertToDocument(markdown);
        // Goes through the document rather than straight from delta to text, so the document's own
        // storage is part of the round trip.
        const auto written = DeltaToMarkdown::convertFromDocument(document);
        EXPECT_EQ(written.toStdString(), std::string(text));
        // When the check above holds, this reads the same text a second time by the other entry
        // point, so it also shows that convert and convertToDocument agree and that toDelta gives
        // back what was loaded.
        EXPECT_EQ(MarkdownToDelta::convert(written), document.toDelta()) << text;
    }
}

// These inputs are not in the writer's form, so a single pass changes them. The expectations fix
// exactly what goes and what takes its place.
TEST(DialectRoundTrip, LosesWhatTheDialectDoesNotCarry)
{
    // Blank lines between paragraphs become one; an image's alt text and its neighbours go.
    EXPECT_EQ(DeltaToMarkdown::convertFromDocument(MarkdownToDelta::convertToDocument("a\n\n\n\nb")), "a\n\nb\n\n");
    // The reader drops x and y with the rest of the image's line and fills in 200 by 200 for the
    // missing size. The writer then puts its own fixed alt text, so "alt" cannot come back.
    EXPECT_EQ(DeltaToMarkdown::convertFromDocument(MarkdownToDelta::convertToDocument("x ![alt](p.png) y")),
        "![图片](p.png){width=200.0px height=200.0px}\n\n\n");
    // Indentation of bullets is dropped; a fence keeps its language.
    EXPECT_EQ(DeltaToMarkdown::convertFromDocument(MarkdownToDelta::convertToDocument("  * a\n```py\nx\n```")),
        "* a\n\n```py\nx\n```\n\n");
    // Fences of two languages stay two blocks.
    EXPECT_EQ(DeltaToMarkdown::convertFromDocument(
                  MarkdownToDelta::convertToDocument("```svg\n<svg/>\n```\n```mermaid\ngraph TD\n```")),
        "```svg\n<svg/>\n```\n\n```mermaid\ngraph TD\n```\n\n");
}

TEST(DialectNumbers, RealsCarryAtLeastOneDecimal)
{
    // A whole number still gets ".0"; the image cases rely on this for width=200.0px.
    EXPECT_EQ(DeltaToMarkdown::formatReal(200), "200.0");
    EXPECT_EQ(DeltaToMarkdown::formatReal(10.5), "10.5");
    // Large values must stay in plain digits, not turn into an exponent such as 1e+06.
    EXPECT_EQ(DeltaToMarkdown::formatReal(1e6), "1000000.0");
}

} // namespace
