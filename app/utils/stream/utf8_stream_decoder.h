// Decodes a UTF-8 body that arrives in pieces: a character split between two pieces is held back
// until its last byte arrives, so no character is ever cut. Owned by the reader of one body.
#pragma once

#include <string>
#include <string_view>

class Utf8StreamDecoder {
public:
    // Appends the complete characters received so far to `out`. Returns false on a malformed
    // sequence (after appending what came before it); the decoder then stays failed.
    bool decode(std::string_view chunk, std::string& out);
    // At the end of the body: false when a character was left unfinished (or decoding failed).
    bool finish() const { return !m_failed && m_pending.empty(); }
    bool failed() const { return m_failed; }

private:
    std::string m_pending; // the first bytes of a character whose rest has not arrived
    bool m_failed = false;
};
