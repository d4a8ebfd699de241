// The single-instance guard: a second guard in the same session sees the first, and a name held by
// something else also keeps the runner from starting.
#include "check.h"
#include "single_instance.h"

#include <memory>

TEST_CASE(GuardNameIsPerSessionAndPerUser)
{
    const std::wstring name = SingleInstanceMutexName();
    CHECK(name.rfind(L"Local\\Tavrix.Runner.S-1-", 0) == 0);
}

TEST_CASE(SecondGuardSeesTheFirstUntilItEnds)
{
    auto first = std::make_unique<SingleInstance>();
    CHECK(!first->AnotherIsRunning());
    CHECK(SingleInstance().AnotherIsRunning());
    first.reset();
    CHECK(!SingleInstance().AnotherIsRunning());
}

TEST_CASE(NameHeldByAnotherKindOfObjectCountsAsRunning)
{
    HANDLE squatter = CreateEventW(nullptr, FALSE, FALSE, SingleInstanceMutexName().c_str());
    REQUIRE(squatter != nullptr);
    CHECK(SingleInstance().AnotherIsRunning());
    CloseHandle(squatter);
}
