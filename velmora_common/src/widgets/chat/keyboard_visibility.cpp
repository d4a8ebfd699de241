/*
 * Holds the one shared notifier, built on the first call.
 */
#include "widgets/chat/keyboard_visibility.h"

namespace velmora_common {

KeyboardVisibility& KeyboardVisibility::instance()
{
    static KeyboardVisibility notifier;
    return notifier;
}

} // namespace velmora_common
