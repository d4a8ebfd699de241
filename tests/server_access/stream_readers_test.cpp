#include "utils/stream/stream_event_readers.h"
#include "utils/stream/utf8_stream_decoder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<StreamEvent>;

// Decodes `chunks` as one body and cuts it with the reader of `format`; nothing when the body is
// not valid UTF-8.
std::optional<Events> read(StreamFormat format, const std::vector<std::string>& chunks)
{
    Utf8StreamDecoder decoder;
    auto reader = StreamEventReader::create(format);
    Events events;
    const StreamEventSink sink = [&](StreamEvent&& e) { events.push_back(std::move(e)); };
    for (const std::string& chunk : chunks) {
        std::string text;
        if (!decoder.decode(chunk, text))
            return std::nullopt;
        reader->feed(text, sink);
    }
    if (!decoder.finish())
        return std::nullopt;
    reader->finish(sink);
    return events;
}

std::vector<std::string> cutAt(const std::string& body, size_t at)
{
    return {body.substr(0, at), body.substr(at)};
}

std::vector<std::string> bytes(const std::string& body)
{
    std::vector<std::string> out;
    for (char c : body)
        out.emplace_back(1, c);
    return out;
}

struct ReaderCase {
    const char* name;
    StreamFormat format;
    std::string body;
    Events expected;
};

// Each sample holds Chinese text (three-byte characters) and the cases each reader must skip.
std::vector<ReaderCase> readerCases()
{
    return {
        {"Blocks", StreamFormat::Blocks,
            "data: {\"event\":\"think\",\"data\":\"想一想\"}\n\n"
            "data: not json\n\n"
            "data: {\"event\":\"old\"}\ndata: {\"event\":\"message\",\"data\":\"你好\"}\n\n"
            "{\"event\":\"bare\"}\n\n"
            "data: [1,2]\n\n"
            "data: {\"event\":\"end\",\"data\":{\"id\":7}}\n\n"
            "data: {\"event\":\"unfinished\"}",
            {{{"event", "think"}, {"data", "想一想"}}, {{"event", "message"}, {"data", "你好"}}, {{"event", "bare"}},
                {{"event", "end"}, {"data", {{"id", 7}}}}}},
        {"Workflow", StreamFormat::Workflow,
            "data: {\"event\":\"message\",\"answer\":\"答\"}\n\n"
            "   \n\n"
            "event: ping\n\n"
            "data: \n\n"
            "data: {broken\n\n"
            " data: {\"event\":\"after_a_space\"}\n\n"
            "\ndata: {\"event\":\"after_a_line_break\"}\n\n"
            "data: [1]\n\n"
            "data:  {\"event\":\"message_end\"}  \n\n"
            "data: {\"event\":\"last_without_blank_line\"}",
            {{{"event", "message"}, {"answer", "答"}}, {{"event", "message_end"}},
                {{"event", "last_without_blank_line"}}}},
        {"Lines", StreamFormat::Lines,
            "data: {\"event\":\"loading\",\"data\":\"加载\"}\n\n"
            "garbage\n"
            "data: {\"event\":\"message\",\"data\":\"长长的一句话\"}\n"
            "{\"event\":\"userinput\"}\n"
            "data: {\"event\":\"end\"}",
            {{{"event", "loading"}, {"data", "加载"}}, {{"event", "message"}, {"data", "长长的一句话"}},
                {{"event", "userinput"}}, {{"event", "end"}}}},
    };
}

class StreamReaders : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(StreamReaders, GiveTheSameWholeEventsInOrderWhereverTheBodyIsCut)
{
    const ReaderCase& c = GetParam();
    ASSERT_EQ(read(c.format, {c.body}), c.expected);
    for (size_t at = 0; at <= c.body.size(); ++at)
        ASSERT_EQ(read(c.format, cutAt(c.body, at)), c.expected) << "cut at byte " << at;
    EXPECT_EQ(read(c.format, bytes(c.body)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, StreamReaders, ::testing::ValuesIn(readerCases()),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamReaders, PieceEndingExactlyAfterTheBlankLineLeavesNothingOver)
{
    Events events;
    BlockReader reader;
    reader.feed("data: {\"a\":1}\n\n", [&](StreamEvent&& e) { events.push_back(std::move(e)); });
    EXPECT_EQ(events.size(), 1u);
    reader.feed("data: {\"b\":2}\n", [&](StreamEvent&& e) { events.push_back(std::move(e)); });
    EXPECT_EQ(events.size(), 1u);
    reader.feed("\n", [&](StreamEvent&& e) { events.push_back(std::move(e)); });
    EXPECT_EQ(events, (Events{{{"a", 1}}, {{"b", 2}}}));
}

// Pieces of one byte and longer ones in turn (or only single bytes), with a separator whose first
// and last bytes differ: a separator begun by a single byte and ended by a longer piece is still
// found, and overlapping candidates ("aab", "abab") are cut as a scan of the whole text cuts them.
TEST(TextSplitter, FindsEverySeparatorHoweverThePiecesMix)
{
    const std::string text = "xab|ab|aab|abab|bab|a";
    std::vector<std::string> expected;
    for (size_t start = 0, at; (at = text.find("ab", start)) != std::string::npos; start = at + 2)
        expected.push_back(text.substr(start, at - start));
    for (const size_t longPiece : {1u, 2u, 3u, 5u}) {
        TextSplitter splitter("ab");
        std::vector<std::string> parts;
        bool single = true;
        for (size_t at = 0; at < text.size(); single = !single) {
            const size_t size = single ? 1 : longPiece;
            splitter.feed(
                std::string_view(text).substr(at, size), [&](std::string_view part) { parts.emplace_back(part); });
            at += size;
        }
        EXPECT_EQ(parts, expected) << "long pieces of " << longPiece;
        EXPECT_EQ(splitter.rest(), "|a");
    }
}

// Found by the stream fuzz target: a number beyond a double's range ended the client (the
// parser's out_of_range escaped the readers); such an event is skipped like any other bad one.
TEST(StreamReaders, SkipAnEventWithANumberOutOfRange)
{
    const std::pair<StreamFormat, std::string> bodies[] = {
        {StreamFormat::Blocks, "data: {\"n\":1E400}\n\ndata: {\"event\":\"end\"}\n\n"},
        {StreamFormat::Workflow, "data: {\"n\":-22E2222222}\n\ndata: {\"event\":\"end\"}\n\n"},
        {StreamFormat::Lines, "data: [1e99999]\ndata: {\"event\":\"end\"}\n"},
    };
    for (const auto& [format, body] : bodies)
        EXPECT_EQ(read(format, {body}), (Events{{{"event", "end"}}})) << body;
}

TEST(Utf8StreamDecoder, KeepsACharacterSplitBetweenPiecesWhole)
{
    const std::string text = "中文𝄞é"; // three, four and two bytes
    for (size_t at = 0; at <= text.size(); ++at) {
        Utf8StreamDecoder decoder;
        std::string out;
        ASSERT_TRUE(decoder.decode(text.substr(0, at), out));
        ASSERT_TRUE(decoder.decode(text.substr(at), out));
        EXPECT_TRUE(decoder.finish());
        EXPECT_EQ(out, text) << "cut at byte " << at;
    }
}

TEST(Utf8StreamDecoder, RefusesMalformedBodies)
{
    const std::vector<std::string> malformed{
        "\xff", // never a UTF-8 byte
        "ab\x80", // a lone continuation byte
        "\xc0\xaf", // overlong
        "\xed\xa0\x80", // a surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xe4\xb8x", // a character broken off by an ASCII byte
    };
    for (const std::string& body : malformed) {
        EXPECT_EQ(read(StreamFormat::Blocks, bytes(body)), std::nullopt) << body;
        EXPECT_EQ(read(StreamFormat::Blocks, {body}), std::nullopt) << body;
    }
    // A body that ends inside a character is malformed too.
    EXPECT_EQ(read(StreamFormat::Blocks, {"data: {}\n\n\xe4\xb8"}), std::nullopt);
}

} // namespace
