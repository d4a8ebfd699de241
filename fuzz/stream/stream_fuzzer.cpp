// Feeds arbitrary bytes, cut into arbitrary pieces, to the readers of streamed replies. Where the
// network cuts a body must not change what a reader makes of it: the body in one piece and in
// many gives the same events in the same order, and the same verdict on a malformed body.
// Input: a byte choosing the reader, a byte seeding the cut points, then the body.
#include "chunks.h"
#include "components/chat_engine/stream_parser.h"
#include "utils/http/http_response_reader.h"
#include "utils/stream/stream_event_readers.h"
#include "utils/stream/utf8_stream_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using Pieces = std::vector<std::string_view>;
// What a reader made of a body: its events as JSON texts, then how the body ended when it did
// not end well.
using Outcome = std::vector<std::string>;

// The body read as StreamReply reads it: each piece decoded, the decoded text fed to the reader
// of `format`; a malformed body ends the reading.
Outcome readStream(StreamFormat format, const Pieces& pieces)
{
    Utf8StreamDecoder decoder;
    const auto reader = StreamEventReader::create(format);
    Outcome outcome;
    const StreamEventSink sink = [&](StreamEvent&& event) { outcome.push_back(event.dump()); };
    for (const std::string_view piece : pieces) {
        std::string text;
        const bool valid = decoder.decode(piece, text);
        reader->feed(text, sink);
        if (!valid) {
            outcome.emplace_back("<malformed UTF-8>");
            return outcome;
        }
    }
    if (!decoder.finish()) {
        outcome.emplace_back("<unfinished character>");
        return outcome;
    }
    reader->finish(sink);
    return outcome;
}

std::string describeMutation(const chat_stream::Mutation& mutation)
{
    return std::visit(
        [](const auto& change) -> std::string {
            using Change = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<Change, chat_stream::AppendThink>)
                return "think " + change.text;
            else if constexpr (std::is_same_v<Change, chat_stream::SetQuestion>)
                return "question " + change.data.dump() + ' ' + change.fields.dump();
            else if constexpr (std::is_same_v<Change, chat_stream::SetAnswer>)
                return "answer " + change.data.dump() + ' ' + change.fields.dump() + ' '
                    + std::to_string(change.clearPlaceholder) + std::to_string(change.join)
                    + std::to_string(change.restoreThink);
            else if constexpr (std::is_same_v<Change, chat_stream::EndAnswer>)
                return "end " + change.data.dump();
            else if constexpr (std::is_same_v<Change, chat_stream::FailUnanswered>)
                return "fail unanswered";
            else if constexpr (std::is_same_v<Change, chat_stream::SetLevelIds>)
                return "level ids " + std::to_string(change.index) + ' ' + change.levelIds;
            else
                return "fail " + change.text;
        },
        mutation);
}

// The chat engine's reply parser: its changes in order, then its effects (counted by piece, so
// compared as totals; the views to rebuild are grouped by piece and not compared).
Outcome readChatReply(const Pieces& pieces)
{
    Outcome changes;
    Outcome effects;
    int refreshes = 0;
    bool ended = false;
    const auto take = [&](chat_stream::ChunkResult&& result) {
        for (const chat_stream::Mutation& mutation : result.mutations)
            changes.push_back(describeMutation(mutation));
        for (const auto& code : result.effects.openCode)
            effects.push_back("open code " + code.dump());
        for (const std::string& event : result.effects.unknownEvents)
            effects.push_back("unknown " + event);
        refreshes += result.effects.refreshes;
        ended = ended || result.effects.replyEnded;
        return std::move(result.state);
    };
    chat_stream::StreamState state;
    for (const std::string_view piece : pieces)
        state = take(chat_stream::applyChunk(std::move(state), piece));
    take(chat_stream::finishBody(std::move(state)));
    changes.insert(changes.end(), effects.begin(), effects.end());
    changes.push_back("refreshes " + std::to_string(refreshes) + (ended ? ", reply ended" : ""));
    return changes;
}

struct StreamedReader {
    const char* name;
    Outcome (*read)(const Pieces& pieces);
};

// Every reader of streamed replies; another one is one more line (and its sources in
// CMakeLists.txt).
// An HTTP answer as SocketReply reads it off its connection, then the connection's end.
Outcome readHttpAnswer(const Pieces& pieces)
{
    HttpResponseReader reader;
    QByteArray body;
    qsizetype used = 0;
    for (const std::string_view piece : pieces) {
        if (reader.state() == HttpResponseReader::State::Done || reader.state() == HttpResponseReader::State::Failed)
            break;
        used += reader.feed(QByteArrayView(piece.data(), qsizetype(piece.size())), body);
    }
    reader.endOfConnection();
    // How much of the bytes was the answer's counts once it ended well (for the next answer).
    const bool done = reader.state() == HttpResponseReader::State::Done;
    return {std::to_string(int(reader.state())), std::to_string(reader.status()),
        std::to_string(reader.headers().size()), std::to_string(reader.keepAlive()), done ? std::to_string(used) : "",
        body.toStdString(), reader.failure().toStdString()};
}

const StreamedReader kStreamedReaders[] = {
    {"blocks", [](const Pieces& pieces) { return readStream(StreamFormat::Blocks, pieces); }},
    {"workflow", [](const Pieces& pieces) { return readStream(StreamFormat::Workflow, pieces); }},
    {"lines", [](const Pieces& pieces) { return readStream(StreamFormat::Lines, pieces); }},
    {"chat reply", readChatReply},
    {"http answer", readHttpAnswer},
};

void printOutcome(const char* title, const Outcome& outcome)
{
    std::fprintf(stderr, "%s (%zu):\n", title, outcome.size());
    for (const std::string& item : outcome)
        std::fprintf(stderr, "  %s\n", item.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const StreamedReader& reader = kStreamedReaders[data[0] % std::size(kStreamedReaders)];
    const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
    const Outcome whole = reader.read({body});
    const Outcome pieces = reader.read(fuzz_chunks::cut(body, data[1]));
    if (whole != pieces) {
        std::fprintf(stderr, "The %s reader reads the body differently in pieces.\n", reader.name);
        printOutcome("in one piece", whole);
        printOutcome("in pieces", pieces);
        std::abort();
    }
    return 0;
}
