/*
 * Answers the permission question at once and runs the callback before storage() returns.
 */
#include "config/permissions.h"

namespace velmora_common {

void Permissions::storage(const std::function<void()>& granted)
{
    // An empty std::function counts as false here; calling one would throw std::bad_function_call.
    if (checkStorage() && granted)
        granted();
}

bool Permissions::checkStorage()
{
    return true;
}

} // namespace velmora_common
