// Small readers of demo requests: the JSON body, query items and fields of either, lenient (a
// missing or odd value gives the fallback), since the demo only has to answer the client.
#pragma once

#include "devserver/recorded_request.h"

#include "utils/json.h"
#include <string>

namespace devserver::demo {

// The body as a JSON object; an empty object when it is not one.
Json bodyOf(const RecordedRequest& request);
// The query item's decoded value; empty when absent.
std::string queryText(const RecordedRequest& request, const char* key);
// The text under `key` (a number is written out); `fallback` otherwise.
std::string textOf(const Json& object, const char* key, const std::string& fallback = {});
// The integer under `key` (a numeric text counts); `fallback` otherwise.
long long numberOf(const Json& object, const char* key, long long fallback = 0);
long long queryNumber(const RecordedRequest& request, const char* key, long long fallback = 0);

} // namespace devserver::demo
