/*
 * Maps the upgrade answer between JSON and optional fields, with the same eight keys in both
 * directions. No default is filled in, so a missing needForceUpdate stays distinct from false.
 */
#include "models/upgrade_info_v2.h"

UpgradeInfoV2 UpgradeInfoV2::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Designated initialisers must follow the declaration order of the struct, so a new field
    // takes the same position in both.
    return {
        .downloadAndroidURL = in.text("downloadAndroidURL"),
        .downloadIOSURL = in.text("downloadIOSURL"),
        .downloadMacOSURL = in.text("downloadMacOSURL"),
        .downloadWindowsURL = in.text("downloadWindowsURL"),
        .downloadLinuxURL = in.text("downloadLinuxURL"),
        .buildVersion = in.text("buildVersion"),
        .needForceUpdate = in.flag("needForceUpdate"),
        .buildUpdateDescription = in.text("buildUpdateDescription"),
    };
}

Json UpgradeInfoV2::toJson() const
{
    return JsonFieldWriter()
        .put("downloadAndroidURL", downloadAndroidURL)
        .put("downloadIOSURL", downloadIOSURL)
        .put("downloadMacOSURL", downloadMacOSURL)
        .put("downloadWindowsURL", downloadWindowsURL)
        .put("downloadLinuxURL", downloadLinuxURL)
        .put("buildVersion", buildVersion)
        .put("needForceUpdate", needForceUpdate)
        .put("buildUpdateDescription", buildUpdateDescription)
        .take();
}

QString UpgradeInfoV2::toString() const
{
    // Called without an indent, dump() gives the text on one line.
    return QString::fromStdString(toJson().dump());
}
