/*
 * Keeps the management grant as one plain text in Global's string storage and the base grants
 * together as one JSON text, which is decoded afresh on each read or change.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include "global.h"
#include "utils/json_qt.h"

namespace kag_grants {

namespace {

const QString kManagementKey = QStringLiteral("kg_uuid");
const QString kBaseKey = QStringLiteral("kg_project_uuids");

Json storedBaseGrants()
{
    const std::optional<QString> text = Global::getStorageStrModel(kBaseKey);
    if (!text || text->isEmpty())
        return Json::object();
    // With exceptions off, broken text parses to a discarded value, which is not an object and so
    // ends as an empty set of grants.
    auto grants = Json::parse(text->toStdString(), nullptr, false);
    return grants.is_object() ? grants : Json::object();
}

} // namespace

QString managementGrant()
{
    return Global::getStorageStrModel(kManagementKey).value_or(QString());
}

void setManagementGrant(const QString& grant)
{
    Global::setStorageStrModel(kManagementKey, grant);
}

void forgetManagementGrant()
{
    // Stores an empty text rather than removing the entry; managementGrant() gives the same result
    // for both.
    Global::setStorageStrModel(kManagementKey, "");
}

QString baseGrant(const QString& baseId)
{
    const Json grants = storedBaseGrants();
    const auto it = grants.find(baseId.toStdString());
    return it != grants.end() && it->is_string() ? it->get<QString>() : QString();
}

void setBaseGrant(const QString& baseId, const QString& grant)
{
    Json grants = storedBaseGrants();
    // Replaces this base's entry and keeps the others: {"7":"a"} with base "9" and grant "b"
    // becomes {"7":"a","9":"b"}.
    grants[baseId.toStdString()] = grant;
    Global::setStorageStrModel(kBaseKey, jsonText(grants));
}

QString textOf(const Json& value)
{
    if (value.is_string())
        return value.get<QString>();
    if (value.is_null())
        return {};
    return jsonText(value);
}

} // namespace kag_grants
