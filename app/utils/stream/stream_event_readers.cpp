/*
 * Cuts decoded text into JSON objects and hands them to a sink. Each feed() passes its piece to a
 * TextSplitter, whose callback parses every completed block or line at once. The workflow and line
 * readers send the splitter's remainder through the same parsing step in finish(); BlockReader
 * keeps the base's empty finish(), so a last block without its blank line yields no event.
 */
#include "utils/stream/stream_event_readers.h"

#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <optional>

namespace {

constexpr std::string_view kData = "data: ";

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character exists here, so the second search cannot fail: " ab " gives first 1,
    // last 2 and a length of 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The JSON object in `text`, or nothing when it is not one.
std::optional<StreamEvent> parseObject(std::string_view text)
{
    auto value = tryParseOutsideJson(text);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

} // namespace

std::unique_ptr<StreamEventReader> StreamEventReader::create(StreamFormat format)
{
    switch (format) {
    case StreamFormat::Blocks:
        return std::make_unique<BlockReader>();
    case StreamFormat::Workflow:
        return std::make_unique<WorkflowReader>();
    case StreamFormat::Lines:
        return std::make_unique<LineReader>();
    case StreamFormat::Raw:
        // StreamReply takes a null reader as the sign to pass bytes on undecoded.
        return nullptr;
    }
    return nullptr;
}

void BlockReader::feed(std::string_view text, const StreamEventSink& sink)
{
    m_blocks.feed(text, [&](std::string_view block) { readBlock(block, sink); });
}

void BlockReader::readBlock(std::string_view block, const StreamEventSink& sink)
{
    // Other fields may precede the payload: "id: 7\ndata: {}" leaves "{}". Without the marker the
    // whole block is parsed.
    const size_t at = block.rfind(kData);
    if (at != std::string_view::npos)
        block.remove_prefix(at + kData.size());
    if (auto event = parseObject(block))
        sink(std::move(*event));
}

void WorkflowReader::feed(std::string_view text, const StreamEventSink& sink)
{
    m_blocks.feed(text, [&](std::string_view block) { readBlock(block, "JSON解析错误: ", sink); });
}

void WorkflowReader::finish(const StreamEventSink& sink)
{
    readBlock(m_blocks.rest(), "最终数据处理错误: ", sink);
}

// A block counts only when "data: " stands at its very first character; a payload that is not
// JSON leaves no trace, JSON that is not an object is logged with `failureLabel`.
void WorkflowReader::readBlock(std::string_view block, const char* failureLabel, const StreamEventSink& sink)
{
    if (!block.starts_with(kData))
        return;
    const std::string_view json = trimmed(block.substr(kData.size()));
    if (json.empty())
        return;
    // Not parseObject, which would merge the silent case with the logged one.
    auto value = tryParseOutsideJson(json);
    if (!value)
        return;
    if (value->is_object())
        sink(std::move(*value));
    else
        logger::debug(QString::fromUtf8(failureLabel) + QStringLiteral("not an object: ") + log_mask::text(json));
}

void LineReader::feed(std::string_view text, const StreamEventSink& sink)
{
    m_lines.feed(text, [&](std::string_view line) { readLine(line, sink); });
}

void LineReader::finish(const StreamEventSink& sink)
{
    readLine(m_lines.rest(), sink);
}

void LineReader::readLine(std::string_view line, const StreamEventSink& sink) const
{
    if (line.empty())
        return;
    // A copy, because only the first marker is cut out and any text before it stays: "data: {}"
    // becomes "{}", while "xdata: {}" becomes "x{}" and gives no event.
    std::string text(line);
    if (const size_t at = text.find(kData); at != std::string::npos)
        text.erase(at, kData.size());
    if (auto event = parseObject(text))
        sink(std::move(*event));
}
