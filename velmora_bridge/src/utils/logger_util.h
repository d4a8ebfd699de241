// The IM binding's developer log: "** " and the text, under the log name "velmora_bridge".
#pragma once

#include <string>

namespace LoggerUtil {
void print(const std::string& text);
}
