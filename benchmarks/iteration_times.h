// The median and 90th percentile of a benchmark's timed iterations, as its counters.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

inline void reportTimes(benchmark::State& bench, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    bench.counters["median_ms"] = times[times.size() / 2];
    bench.counters["p90_ms"] = times[times.size() * 9 / 10];
}
