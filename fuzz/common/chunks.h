// Cuts a fuzz input into pieces the way a network might: the first byte seeds the cut points,
// the rest is the body. Used by the targets that check a reader fed one piece and many pieces
// gives the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace fuzz_chunks {

// `body` in pieces of 1 to 16 bytes (some empty), chosen by `seed`.
inline std::vector<std::string_view> cut(std::string_view body, std::uint8_t seed)
{
    std::minstd_rand random(seed + 1u);
    std::vector<std::string_view> pieces;
    while (!body.empty()) {
        const std::size_t size = std::min<std::size_t>(body.size(), random() % 17);
        pieces.push_back(body.substr(0, size));
        body.remove_prefix(size);
    }
    return pieces;
}

} // namespace fuzz_chunks
