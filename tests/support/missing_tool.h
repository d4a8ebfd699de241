// A test that needs something of the machine's (a font, a program) that scripts/install-deps
// installs: skipped where it is missing, failed under CI, where a skip would pass CI with a test
// never run.
#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

#define TAVRIX_SKIP_WITHOUT(what)                                                                                      \
    do {                                                                                                               \
        if (std::getenv("CI"))                                                                                         \
            FAIL() << what << " missing: scripts/install-deps installs it";                                            \
        GTEST_SKIP() << what << " missing";                                                                            \
    } while (false)
