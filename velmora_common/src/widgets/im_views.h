// The IM side's short messages and sheets over the application: toasts through the notice
// overlay and the download sheet. Stateless.
#pragma once

#include <QString>
#include <functional>

namespace velmora_common {

class IMViews {
public:
    // Shows the text as a short toast; a text that is blank after trimming shows nothing.
    static void showToast(const QString& text);
    // A bottom sheet with the one item StrRes.download; choosing it closes the sheet and runs
    // `onDownload` once the storage permission is granted. Returns at once.
    static void openDownloadSheet(std::function<void()> onDownload);
};

} // namespace velmora_common
