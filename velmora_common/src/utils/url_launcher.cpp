#include "utils/url_launcher.h"

#include <QDesktopServices>

namespace velmora_common {

namespace {

class DesktopUrlLauncher final : public IUrlLauncher {
public:
    bool launch(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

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

void IUrlLauncher::setInstance(IUrlLauncher* launcher)
{
    replacedUrlLauncher() = launcher;
}

} // namespace velmora_common
