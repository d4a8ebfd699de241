// The demo projects' rows as the board lists them, for the routes of other areas.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace devserver::demo {

// The board row of the project with that id; null when there is none.
nlohmann::ordered_json projectRow(const QString& id);

} // namespace devserver::demo
