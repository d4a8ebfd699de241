// The socket router of the expert settings pages: a "thread_project_kg" frame about the edited
// expert becomes the bus event "onAnyInput" (type 2) or "onAnyKgCom" (other types). Owned by the
// page's logic.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace expert_socket_router {

// `idKey`: "expert_id", or "outline_expert_id" on the outline-expert page.
void route(const QString& event, const nlohmann::ordered_json& data, const char* idKey, const QString& expertId);

} // namespace expert_socket_router
