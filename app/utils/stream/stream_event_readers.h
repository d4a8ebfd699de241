// The readers that cut a decoded streamed body into JSON events, one per stream format:
// blocks after the last "data: " (application server), "data: " blocks (workflow service) and
// "data: " lines (project AI assistant). Plain objects, one per body, fed piece by piece.
#pragma once

#include "utils/stream/text_splitter.h"

#include "utils/json.h"
#include <functional>
#include <memory>
#include <string_view>

using StreamEvent = Json;
using StreamEventSink = std::function<void(StreamEvent&&)>;

enum class StreamFormat {
    Blocks, // events separated by a blank line; the JSON after the last "data: " of a block
    Workflow, // the workflow service: only blocks that begin with "data: "
    Lines, // one "data: " event per line
    Raw, // no events: the body's bytes as they arrive (StreamReply::chunkReceived), read by the holder
};

class StreamEventReader {
public:
    virtual ~StreamEventReader() = default;
    // Takes the next piece of decoded text and hands every event now complete to `sink`, in order.
    virtual void feed(std::string_view text, const StreamEventSink& sink) = 0;
    // The body has ended.
    virtual void finish(const StreamEventSink& /*sink*/) { }

    static std::unique_ptr<StreamEventReader> create(StreamFormat format);
};

class BlockReader : public StreamEventReader {
public:
    void feed(std::string_view text, const StreamEventSink& sink) override;

private:
    static void readBlock(std::string_view block, const StreamEventSink& sink);
    TextSplitter m_blocks{"\n\n"};
};

// Keeps an unfinished block for the next piece; a last block without its blank line is still read.
class WorkflowReader : public StreamEventReader {
public:
    void feed(std::string_view text, const StreamEventSink& sink) override;
    void finish(const StreamEventSink& sink) override;

private:
    static void readBlock(std::string_view block, const char* failureLabel, const StreamEventSink& sink);
    TextSplitter m_blocks{"\n\n"};
};

// Keeps an unfinished line for the next piece, so an event split between pieces is read whole.
class LineReader : public StreamEventReader {
public:
    void feed(std::string_view text, const StreamEventSink& sink) override;
    // A last line without a line feed is still an event.
    void finish(const StreamEventSink& sink) override;

private:
    void readLine(std::string_view line, const StreamEventSink& sink) const;
    TextSplitter m_lines{"\n"};
};
