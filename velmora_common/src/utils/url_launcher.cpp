/*
 * Opens addresses through a replaceable launcher and shows a toast when that fails. The desktop
 * launcher serves until another is set.
 */
#include "utils/url_launcher.h"

#include "widgets/im_views.h"

#include <QDesktopServices>

namespace velmora_common {

namespace {

class DesktopUrlLauncher final : public IUrlLauncher {
public:
    bool launch(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Returning a reference to the static pointer lets setInstance() write it and instance() read it.
IUrlLauncher*& replacedUrlLauncher()
{
    static IUrlLauncher* launcher = nullptr;
    return launcher;
}

} // namespace

IUrlLauncher& IUrlLauncher::instance()
{
    static DesktopUrlLauncher desktop;
    return replacedUrlLauncher() ? *replacedUrlLauncher() : desktop;
}

// Stores the bare pointer, so the launcher must outlive its use here; null brings back the desktop
// one.
void IUrlLauncher::setInstance(IUrlLauncher* launcher)
{
    replacedUrlLauncher() = launcher;
}

bool openOutside(const QUrl& url, OutsideTarget target)
{
    if (IUrlLauncher::instance().launch(url))
        return true;
    IMViews::showToast(target == OutsideTarget::link ? QStringLiteral("无法打开链接：系统中没有可用的浏览器")
                                                     : QStringLiteral("无法打开文件：系统中没有能打开它的应用"));
    return false;
}

} // namespace velmora_common
