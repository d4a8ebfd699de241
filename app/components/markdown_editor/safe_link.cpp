/*
 * Decides which addresses may leave the program and hands those on. openable() parses strictly and
 * sorts by scheme, passing mailto through cleanMailto(), and open() shows a toast for a refusal or
 * launches the result.
 */
#include "components/markdown_editor/safe_link.h"

#include "framework/overlay.h"
#include "utils/url_launcher.h"

#include <QUrlQuery>

namespace SafeLink {
namespace {

std::optional<QUrl> cleanMailto(const QUrl& url)
{
    if (url.path().isEmpty())
        return std::nullopt;
    QUrlQuery kept;
    const QUrlQuery given(url);
    // Names match in any case and are written in lower case. Values stay percent-encoded, so an
    // escaped "&" (%26) inside a body remains text and cannot start another item.
    for (const auto& [name, value] : given.queryItems(QUrl::FullyEncoded)) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("to") || lower == QLatin1String("subject") || lower == QLatin1String("body"))
            kept.addQueryItem(lower, value);
    }
    QUrl clean;
    clean.setScheme(QStringLiteral("mailto"));
    clean.setPath(url.path(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!kept.isEmpty())
        clean.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return clean.isValid() ? std::optional(clean) : std::nullopt;
}

} // namespace

std::optional<QUrl> openable(const QString& url, Mailto mailto)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const auto scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return mailto == Mailto::Allowed ? cleanMailto(parsed) : std::nullopt;
    // A web address needs a host as well as the scheme. "example.com" alone has no scheme and is
    // refused.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty())
        return parsed;
    return std::nullopt;
}

bool open(const QString& url, Mailto mailto)
{
    const auto target = openable(url, mailto);
    if (!target) {
        Overlay::instance().showToast(QStringLiteral("不支持打开该链接"));
        return false;
    }
    return velmora_common::openOutside(*target, velmora_common::OutsideTarget::link);
}

} // namespace SafeLink
