// A streamed body fed to a reader the way a streamed reply feeds it: in pieces of a fixed size,
// each decoded from UTF-8 first.
#pragma once

#include "utils/stream/stream_event_readers.h"
#include "utils/stream/utf8_stream_decoder.h"

#include <string>
#include <string_view>

inline void readInChunks(std::string_view body, size_t chunk, StreamEventReader& reader, const StreamEventSink& sink)
{
    Utf8StreamDecoder decoder;
    std::string decoded;
    for (size_t at = 0; at < body.size(); at += chunk) {
        decoded.clear();
        decoder.decode(body.substr(at, chunk), decoded);
        reader.feed(decoded, sink);
    }
    reader.finish(sink);
}
