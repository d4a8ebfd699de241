#include "worker/worker_task.h"

#include "utils/json.h"

namespace {
// Names the kind of client to the core; the same in every start.
constexpr const char* kSystemType = "qt";
} // namespace

std::string InitSdkParams::configurationText() const
{
    const Json config = {{"platformID", platformID}, {"apiAddr", apiAddr}, {"wsAddr", wsAddr}, {"dataDir", dataDir},
        {"logLevel", logLevel}, {"isCompression", isCompression}, {"isNeedEncryption", isNeedEncryption},
        {"isLogStandardOutput", isLogStandardOutput}, {"logFilePath", logFilePath}, {"systemType", kSystemType}};
    return config.dump();
}
