// The one rule for a well-formed UTF-8 character (no overlong forms, no surrogates, nothing above
// U+10FFFF), shared by the streamed-body decoder and the JSON reader.
#pragma once

#include <cstddef>

namespace utf8 {

inline constexpr int kIncomplete = 0;
inline constexpr int kInvalid = -1;

// The sequence that starts at `p`, with `avail` bytes available: its length when it is complete
// and valid, kIncomplete when the bytes so far are a valid start, kInvalid otherwise.
inline int sequenceLength(const unsigned char* p, size_t avail)
{
    const auto inRange = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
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

} // namespace utf8
