/*
 * Reads a file's size, and a picture's pixel dimensions from its header, without decoding the
 * image. pictureSize loads the first bytes once, matches their signature and takes width and
 * height from that format's offsets; JPEG alone is opened again, because its size sits behind a
 * chain of segments. Unreadable, truncated or unrecognised input gives a default PixelSize, or 0
 * for the file size.
 */
#include "media_info.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velmora_core {

namespace {

using HeaderBytes = std::vector<unsigned char>;

HeaderBytes fileHead(const std::string& path, size_t count)
{
    std::ifstream file(path, std::ios::binary);
    HeaderBytes bytes(count);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    bytes.resize(size_t(file.gcount()));
    return bytes;
}

// The caller must have checked that at + width stays inside b. Bytes 00 00 02 80 give 640.
int64_t readBigEndian(const HeaderBytes& b, size_t at, int width)
{
    int64_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | b[at + size_t(i)];
    return value;
}

int64_t readLittleEndian(const HeaderBytes& b, size_t at, int width)
{
    int64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | b[at + size_t(i)];
    return value;
}

// The cast matters because 0x89 held in a signed char is negative and would never equal the byte
// 137.
bool headerStartsWith(const HeaderBytes& b, size_t at, const std::string& text)
{
    return b.size() >= at + text.size()
        && std::equal(text.begin(), text.end(), b.begin() + std::ptrdiff_t(at),
            [](char expected, unsigned char read) { return static_cast<unsigned char>(expected) == read; });
}

// The first start-of-frame marker's size (baseline, progressive and the other SOFn).
PixelSize jpegFrameSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char marker[4];
    file.seekg(2);
    while (file.read(reinterpret_cast<char*>(marker), 4) && marker[0] == 0xFF) {
        const int kind = marker[1];
        const std::streamoff length = (marker[2] << 8) | marker[3];
        // C4, C8 and CC lie in the SOF range but are a Huffman table, a reserved code and
        // arithmetic-coding conditioning, so they hold no size.
        if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
            unsigned char frame[5];
            if (!file.read(reinterpret_cast<char*>(frame), 5))
                break;
            // The frame holds precision, then height, then width.
            return {(frame[3] << 8) | frame[4], (frame[1] << 8) | frame[2]};
        }
        // A segment's length counts its own two bytes, already read, so FF E0 00 10 means 16 and
        // skips 14.
        file.seekg(length - 2, std::ios::cur);
    }
    return {};
}

} // namespace

int64_t fileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : int64_t(size);
}

PixelSize pictureSize(const std::string& path)
{
    const HeaderBytes b = fileHead(path, 32);
    if (headerStartsWith(b, 0, "\x89PNG") && b.size() >= 24)
        return {readBigEndian(b, 16, 4), readBigEndian(b, 20, 4)};
    if (headerStartsWith(b, 0, "GIF8") && b.size() >= 10)
        return {readLittleEndian(b, 6, 2), readLittleEndian(b, 8, 2)};
    if (headerStartsWith(b, 0, "BM") && b.size() >= 26) {
        const int64_t height = int32_t(readLittleEndian(b, 22, 4)); // negative: stored top-down
        return {readLittleEndian(b, 18, 4), height < 0 ? -height : height};
    }
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8)
        return jpegFrameSize(path);
    if (headerStartsWith(b, 0, "RIFF") && headerStartsWith(b, 8, "WEBP") && b.size() >= 30) {
        // The extended WebP header stores each side minus one in three bytes, so 7F 02 00 means
        // 640.
        if (headerStartsWith(b, 12, "VP8X"))
            return {readLittleEndian(b, 24, 3) + 1, readLittleEndian(b, 27, 3) + 1};
        if (headerStartsWith(b, 12, "VP8L")) {
            const int64_t bits = readLittleEndian(b, 21, 4);
            return {(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
        }
        if (headerStartsWith(b, 12, "VP8 "))
            return {readLittleEndian(b, 26, 2) & 0x3FFF, readLittleEndian(b, 28, 2) & 0x3FFF};
    }
    return {};
}

} // namespace velmora_core
