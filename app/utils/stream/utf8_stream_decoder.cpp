/*
 * Turns raw body pieces into whole UTF-8 characters: bytes held back earlier are completed first,
 * the rest of the piece is scanned in place, and its complete part is appended in one go. The
 * pending bytes and the failed flag carry over between calls, so pieces must come in body order.
 */
#include "utils/stream/utf8_stream_decoder.h"

#include "utils/utf8_sequence.h"

#include <cstring>

bool Utf8StreamDecoder::decodePiece(std::string_view chunk, std::string& out)
{
    if (m_failed)
        return false;
    // Finish the character held back from the previous piece.
    while (m_pendingSize > 0 && !chunk.empty()) {
        m_pending[m_pendingSize++] = static_cast<unsigned char>(chunk.front());
        chunk.remove_prefix(1);
        const int length = utf8::sequenceLength(m_pending, m_pendingSize);
        if (length == utf8::kInvalid) {
            m_failed = true;
            return false;
        }
        if (length > 0) {
            out.append(reinterpret_cast<const char*>(m_pending), m_pendingSize);
            m_pendingSize = 0;
        }
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
    const size_t size = chunk.size();
    size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8::sequenceLength(bytes + i, size - i);
        if (length == utf8::kInvalid) {
            out.append(chunk.data(), i); // what came before the fault is still good
            m_failed = true;
            return false;
        }
        if (length == utf8::kIncomplete) {
            // Nothing is pending here, since the loop above has sent it out. A piece ending in E4
            // BD stops with i at E4 and holds two bytes back.
            m_pendingSize = size - i;
            std::memcpy(m_pending, bytes + i, m_pendingSize);
            break;
        }
        i += size_t(length);
    }
    if (i > 0)
        out.append(chunk.data(), i);
    return true;
}
