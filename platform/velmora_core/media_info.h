// What the stand-in reads from a local file for the message it creates, as a real core reports
// it for a file it sends: its size and, for a picture, its pixel size.
#pragma once

#include <cstdint>
#include <string>

namespace velmora_core {

struct PixelSize {
    int64_t width = 0;
    int64_t height = 0;
};

// 0 when the file cannot be read.
int64_t fileSize(const std::string& path);
// From the header of a PNG, GIF, BMP, JPEG or WebP file; 0 by 0 for anything else.
PixelSize pictureSize(const std::string& path);

} // namespace velmora_core
