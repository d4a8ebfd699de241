// The invariant of the record readers' fuzz targets: any JSON either reads into a record or fails
// with JsonReadError (any other exception escapes and is a finding), and a record read once reads
// its own JSON back unchanged.
#pragma once

#include "utils/json_fields.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace round_trip {

[[noreturn]] inline void fail(
    const char* name, const char* problem, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "%s %s:\n%s\n%s\n", name, problem, first.c_str(), second.c_str());
    std::abort();
}

// Reads `input` as an R; when it reads and R writes JSON, checks the written JSON reads back to
// the same JSON.
template <class R> void check(const Json& input, const char* name)
{
    std::optional<R> record;
    try {
        record.emplace(R::fromJson(input));
    } catch (const JsonReadError&) {
        return;
    }
    if constexpr (requires(const R& r) { r.toJson(); }) {
        const Json once = record->toJson();
        std::optional<R> again;
        try {
            again.emplace(R::fromJson(once));
        } catch (const JsonReadError& error) {
            fail(name, "does not read its own JSON", once.dump(), error.what());
        }
        const Json twice = again->toJson();
        if (once.dump() != twice.dump())
            fail(name, "does not read its own JSON back", once.dump(), twice.dump());
    }
}

} // namespace round_trip
