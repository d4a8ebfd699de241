// The storage permission the chat views ask before they download or use a local file. A desktop
// grants it without asking, so both operations answer "granted". Stateless.
#pragma once

#include <functional>

namespace velmora_common {

class Permissions {
public:
    // Runs `granted` once when the permission is granted; nothing on refusal.
    static void storage(const std::function<void()>& granted);
    // Whether the permission is granted, without asking.
    static bool checkStorage();
};

} // namespace velmora_common
