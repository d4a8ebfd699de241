#include "utils/stream/utf8_stream_decoder.h"

namespace {

constexpr int kIncomplete = 0;
constexpr int kInvalid = -1;

bool inRange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// Checks the sequence that starts at p (avail bytes available): its length when it is complete
// and valid, kIncomplete when the bytes so far are a valid start, kInvalid otherwise.
int sequenceLength(const unsigned char* p, size_t avail)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return kInvalid;
    }
    if (avail > 1 && !inRange(p[1], low, high))
        return kInvalid;
    for (size_t i = 2; i < size_t(length) && i < avail; ++i) {
        if (!inRange(p[i], 0x80, 0xBF))
            return kInvalid;
    }
    return avail >= size_t(length) ? length : kIncomplete;
}

} // namespace

bool Utf8StreamDecoder::decode(std::string_view chunk, std::string& out)
{
    if (m_failed)
        return false;
    // Finish the character held back from the previous piece.
    while (!m_pending.empty() && !chunk.empty()) {
        m_pending.push_back(chunk.front());
        chunk.remove_prefix(1);
        const int length = sequenceLength(reinterpret_cast<const unsigned char*>(m_pending.data()), m_pending.size());
        if (length == kInvalid) {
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
        const int length = sequenceLength(bytes + i, size - i);
        if (length == kInvalid) {
            out.append(chunk.data(), i); // what came before the fault is still good
            m_failed = true;
            return false;
        }
        if (length == kIncomplete) {
            m_pending.assign(chunk.substr(i));
            break;
        }
        i += size_t(length);
    }
    out.append(chunk.data(), i);
    return true;
}
