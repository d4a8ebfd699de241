#include "worker/worker_task.h"

#include <nlohmann/json.hpp>

namespace {
// Names the kind of client to the core; the same in every start.
constexpr const char* kSystemType = "qt";
} // namespace

std::string InitSdkParams::configurationText() const
{
    const nlohmann::ordered_json config
        = {{"platformID", platformID}, {"apiAddr", apiAddr}, {"wsAddr", wsAddr}, {"dataDir", dataDir},
            {"logLevel", logLevel}, {"isCompression", isCompression}, {"isNeedEncryption", isNeedEncryption},
            {"isLogStandardOutput", isLogStandardOutput}, {"logFilePath", logFilePath}, {"systemType", kSystemType}};
    return config.dump();
}
