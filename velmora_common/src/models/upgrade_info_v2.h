// UpgradeInfoV2: the application server's answer to the upgrade check, read by the upgrade view.
// A plain value; an empty one (every field absent) stands for a refused check.
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <optional>

struct UpgradeInfoV2 {
    std::optional<QString> downloadAndroidURL;
    std::optional<QString> downloadIOSURL;
    std::optional<QString> downloadMacOSURL;
    // The address this client opens.
    std::optional<QString> downloadWindowsURL;
    std::optional<QString> downloadLinuxURL;
    // The newest version, compared with the installed one.
    std::optional<QString> buildVersion;
    std::optional<bool> needForceUpdate;
    std::optional<QString> buildUpdateDescription;

    static UpgradeInfoV2 fromJson(const Json& json);
    Json toJson() const;
    // The JSON text of toJson.
    QString toString() const;
};
