// The two constant tables of the IM side's texts, each a list of key/text pairs in table order.
// Read through TranslationService; nothing else includes this header.
#pragma once

#include <span>

namespace velmora_common {

struct TranslationEntry {
    const char* key;
    const char* text;
};

namespace translation_tables {
std::span<const TranslationEntry> zhCN();
std::span<const TranslationEntry> enUS();
} // namespace translation_tables

} // namespace velmora_common
