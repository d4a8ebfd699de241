// The demo projects' rows as the board lists them, for the routes of other areas.
#pragma once

#include "utils/json.h"
#include <QString>

namespace devserver::demo {

// The board row of the project with that id; null when there is none.
Json projectRow(const QString& id);

} // namespace devserver::demo
