#include "components/markdown_editor/safe_link.h"

#include "framework/overlay.h"

#include <QDesktopServices>
#include <QUrl>

namespace SafeLink {

bool isOpenable(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const auto scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !parsed.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

bool open(const QString& url)
{
    if (!isOpenable(url)) {
        Overlay::instance().showToast(QStringLiteral("不支持打开该链接"));
        return false;
    }
    return QDesktopServices::openUrl(QUrl(url.trimmed()));
}

} // namespace SafeLink
