// The IM core's total unread count that both side menus show on their notification entry.
#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace unread_count {

// The total unread count of all conversations as decimal text; nothing when the core fails.
QCoro::Task<std::optional<QString>> load();

} // namespace unread_count
