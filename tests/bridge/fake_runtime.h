// A fake runtime native-API table for the bridge tests: records every text posted to a port,
// refuses posts to closed ports, and holds posts back while asked to.
#pragma once

#include "runtime_api_dl.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fake_runtime {

struct Posted {
    int64_t port;
    std::string text;
};

// The table, version `major`, whose "Runtime_PostString" records into this fake.
RuntimeApi* table(int major = RUNTIME_API_DL_MAJOR_VERSION);

void reset();
void closePort(int64_t port);
// While held, a post is counted as attempted and then waits until the posts are released.
void holdPosts();
void releasePosts();
int postAttempts();
// The kernel's ids of the threads that attempted posts.
std::set<pid_t> postingThreads();
std::vector<Posted> posted();
// Waits until `count` posts were attempted; false on time-out.
bool waitForAttempts(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace fake_runtime
