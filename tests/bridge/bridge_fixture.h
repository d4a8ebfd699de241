// Each bridge test loads the bridge afresh, hands it the fake runtime's table and registers its
// callback with the fake core on kPort; the bridge is unloaded after the test.
#pragma once

#include "loaded_bridge.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

inline constexpr int64_t kPort = 4242;

// The fake core module, already loaded by the test executable.
void* fakeCoreModule();

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The core forgets the callback, then the bridge is unloaded; its posting thread is joined.
    void unload();
    // Fires one callback and returns the one text the bridge posted for it.
    std::string postedFor(const char* method, const char* operationID, const char* callMethodName,
        std::optional<int32_t> errCode, const char* data);

    std::optional<LoadedBridge> bridge;
};
