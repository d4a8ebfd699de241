// The KAG service's grants in the in-memory store of Global: the management grant "kg_uuid" and
// the base grants "kg_project_uuids" (a JSON object of base id text -> grant, kept as its JSON
// text). Both are forgotten when the material panel closes and at sign-out. Also the text form of
// the service's JSON values (ids are numbers or texts).
#pragma once

#include "utils/json.h"
#include <QString>

namespace kag_grants {

// The management grant; empty when there is none.
QString managementGrant();
void setManagementGrant(const QString& grant);
// A refused create or delete: the next one asks for the password again.
void forgetManagementGrant();

// The grant stored for the base id text; empty when there is none.
QString baseGrant(const QString& baseId);
// Reads the object again, sets the entry for `baseId` and writes it back.
void setBaseGrant(const QString& baseId, const QString& grant);

// A text as itself, null as the empty text, any other value as its JSON text.
QString textOf(const Json& value);

} // namespace kag_grants
