// The socket router of the expert settings pages: a frame whose status is "failed" shows its
// message (or "未知错误") in a one-button dialog; a "thread_project_kg" frame about the edited
// expert becomes the bus event "onAnyInput" (type 2) or "onAnyKgCom" (other types). Owned by the
// page's logic.
#pragma once

#include "utils/json.h"
#include <QString>

namespace expert_socket_router {

// `idKey`: "expert_id", or "outline_expert_id" on the outline-expert page.
// The one-button dialog "知道了" with `message` as plain text, when a page host exists.
void showFailure(const QString& message);

void route(const QString& event, const Json& data, const char* idKey, const QString& expertId);

} // namespace expert_socket_router
