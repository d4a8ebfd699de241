// The IM side's short messages and sheets over the application: toasts through the notice
// overlay, the call-type sheet and the download sheet. Stateless.
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace velmora_common {

class IMViews {
public:
    // Shows the text as a short toast; a text that is blank after trimming shows nothing.
    static void showToast(const QString& text);
    // A sheet of "voice call" (0) and "video call" (1) over a dimmed page; a row closes the sheet,
    // then calls `onTap` with its number. Finishes when the sheet has closed.
    static QCoro::Task<void> velmoraCallSheet(std::function<void(int)> onTap);
    // A sheet with the one centred item StrRes.download over an undimmed page; choosing it closes
    // the sheet and runs `onDownload` once the storage permission is granted. Returns at once.
    static void openDownloadSheet(std::function<void()> onDownload);
};

} // namespace velmora_common
