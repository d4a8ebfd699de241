// A Markdown answer of a given length, as the benchmarks of the streamed chats feed it.
#pragma once

#include <string>

// About `bytes` of UTF-8 Markdown in closed paragraphs.
inline std::string markdownOfLength(size_t bytes)
{
    const std::string paragraph = "根据项目资料，**回答**如下：能耗`监测`覆盖全部楼宇，按栋计量、按月复盘。\n\n";
    std::string text;
    text.reserve(bytes + paragraph.size());
    while (text.size() < bytes)
        text += paragraph;
    return text;
}
