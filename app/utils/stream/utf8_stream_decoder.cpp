#include "utils/stream/utf8_stream_decoder.h"

#include "utils/utf8_sequence.h"

bool Utf8StreamDecoder::decode(std::string_view chunk, std::string& out)
{
    if (m_failed)
        return false;
    // Finish the character held back from the previous piece.
    while (!m_pending.empty() && !chunk.empty()) {
        m_pending.push_back(chunk.front());
        chunk.remove_prefix(1);
        const int length
            = utf8::sequenceLength(reinterpret_cast<const unsigned char*>(m_pending.data()), m_pending.size());
        if (length == utf8::kInvalid) {
            m_failed = true;
            return false;
        }
        if (length > 0) {
            out += m_pending;
            m_pending.clear();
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
            m_pending.assign(chunk.substr(i));
            break;
        }
        i += size_t(length);
    }
    out.append(chunk.data(), i);
    return true;
}
