// Runs every registered case and prints one line per case and the summary.
#include "check.h"

#include <cstdio>
#include <exception>

namespace {

// Points at a list on wmain's stack that lives for one case, so check::Fail may be called only
// while a case is running.
std::vector<std::string>* currentFailures = nullptr;

} // namespace

std::vector<check::Case>& check::Cases()
{
    // Built at the first call, so the list is ready even when that call comes from another file's
    // static initialiser.
    static std::vector<Case> cases;
    return cases;
}

void check::Fail(const char* file, int line, const std::string& message)
{
    std::ostringstream text;
    text << "    " << file << ":" << line << ": " << message;
    currentFailures->push_back(text.str());
}

int wmain(int argc, wchar_t** argv)
{
    const std::wstring only = argc > 1 ? argv[1] : L"";
    int passed = 0;
    int failed = 0;
    for (const check::Case& testCase : check::Cases()) {
        const std::string name = testCase.name;
        if (!only.empty() && std::wstring(name.begin(), name.end()) != only)
            continue;
        std::vector<std::string> failures;
        currentFailures = &failures;
        // An Abort just ends the case early and adds no text here, so the result rests on the
        // failures already recorded; a std::exception is itself recorded as one.
        try {
            testCase.run();
        } catch (const check::Abort&) {
        } catch (const std::exception& error) {
            failures.push_back(std::string("    unexpected exception: ") + error.what());
        }
        std::printf("[%s] %s\n", failures.empty() ? " ok " : "FAIL", testCase.name);
        for (const std::string& failure : failures)
            std::printf("%s\n", failure.c_str());
        // Both arms are int lvalues, so the increment lands on the chosen counter itself.
        ++(failures.empty() ? passed : failed);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
