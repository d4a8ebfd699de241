// The IM side's short messages over the application: toasts through the notice overlay.
// Stateless.
#pragma once

#include <QString>

namespace velmora_common {

class IMViews {
public:
    // Shows the text as a short toast; a text that is blank after trimming shows nothing.
    static void showToast(const QString& text);
};

} // namespace velmora_common
