// How long a test may wait. A wait ends as soon as its condition holds, so its limit is only what
// a test can afford on a slow machine: every limit is stretched by one factor, so that a correct
// client never fails a test for time on a busy machine or in the sanitizer build.
#pragma once

#include <QByteArray>
#include <chrono>

namespace testing_support {

// The factor every wait's limit is multiplied by: TAVRIX_TEST_SLOWDOWN when it holds a number of
// at least 1; else the build's own (4 with the sanitizers, 1 without) times one plus the
// machine's load per core (the last minute's, read when asked).
double slowdown();

// The same from given readings.
double slowdownFor(const QByteArray& setting, double buildFactor, double loadAverage, int cores);

// `limit` stretched by slowdown().
std::chrono::milliseconds stretched(std::chrono::milliseconds limit);

} // namespace testing_support
