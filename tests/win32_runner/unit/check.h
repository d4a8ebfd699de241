// A small test harness for the programs that run under wine: named cases registered at start-up,
// checks that report file, line and both values, and a closing "N passed, M failed" line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace check {

struct Case {
    const char* name;
    void (*run)();
};

std::vector<Case>& Cases();
void Fail(const char* file, int line, const std::string& message);

// Thrown by REQUIRE to end the current case.
struct Abort { };

struct Registrar {
    Registrar(const char* name, void (*run)()) { Cases().push_back({name, run}); }
};

template <typename Actual, typename Expected>
bool Equal(const Actual& actual, const Expected& expected, const char* actualText, const char* expectedText,
    const char* file, int line)
{
    if (actual == expected)
        return true;
    std::ostringstream message;
    message << actualText << " == " << expectedText << "\n      actual:   " << actual
            << "\n      expected: " << expected;
    Fail(file, line, message.str());
    return false;
}

} // namespace check

#define TEST_CASE(name)                                                                                                \
    static void name();                                                                                                \
    static const check::Registrar name##Registrar(#name, name);                                                        \
    static void name()

#define CHECK(condition) ((condition) ? true : (check::Fail(__FILE__, __LINE__, "CHECK(" #condition ")"), false))
#define CHECK_EQ(actual, expected) check::Equal((actual), (expected), #actual, #expected, __FILE__, __LINE__)
#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!CHECK(condition))                                                                                         \
            throw check::Abort{};                                                                                      \
    } while (false)
