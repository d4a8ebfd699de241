// Decodes a UTF-8 body that arrives in pieces: a character split between two pieces is held back
// until its last byte arrives, so no character is ever cut. Owned by the reader of one body.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Utf8StreamDecoder {
public:
    // Appends the complete characters received so far to `out`. Returns false on a malformed
    // sequence (after appending what came before it); the decoder then stays failed.
    bool decode(std::string_view chunk, std::string& out)
    {
        // A byte at a time is common on a slow network: an ASCII byte with nothing held back passes.
        if (chunk.size() == 1 && m_pendingSize == 0 && !m_failed && static_cast<unsigned char>(chunk.front()) < 0x80) {
            out.push_back(chunk.front());
            return true;
        }
        return decodePiece(chunk, out);
    }
    // At the end of the body: false when a character was left unfinished (or decoding failed).
    bool finish() const { return !m_failed && m_pendingSize == 0; }
    bool failed() const { return m_failed; }

private:
    bool decodePiece(std::string_view chunk, std::string& out);

    // The first bytes of a character whose rest has not arrived (at most three; the fourth
    // completes or refuses it).
    unsigned char m_pending[4] = {};
    size_t m_pendingSize = 0;
    bool m_failed = false;
};
