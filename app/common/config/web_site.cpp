/*
 * Keeps the site's base URL in one function-local slot and builds page addresses from it. The
 * command line value and the built-in default both go through ServerAddress::parse, so one rule
 * decides what is accepted.
 */
#include "common/config/web_site.h"

#include "common/config/server_address.h"

namespace {

std::optional<QUrl>& webSiteSlot()
{
    static std::optional<QUrl> base;
    return base;
}

std::optional<QUrl> checked(const QString& base, QString* error)
{
    const auto address = ServerAddress::parse(base, error);
    return address ? std::optional(address->base()) : std::nullopt;
}

} // namespace

namespace WebSite {

std::optional<QUrl> fromArguments(const QStringList& arguments, QString* error)
{
    const auto base
        = ServerAddress::addressOption(arguments, QStringLiteral("--web-site"), QStringLiteral(TAVRIX_WEB_SITE), error);
    return base ? checked(*base, error) : std::nullopt;
}

const QUrl& current()
{
    // Without an earlier set(), the first read parses the default; a refused default is stored as
    // an empty QUrl and not parsed again.
    if (!webSiteSlot())
        webSiteSlot() = checked(QStringLiteral(TAVRIX_WEB_SITE), nullptr).value_or(QUrl());
    return *webSiteSlot();
}

void set(const QUrl& base)
{
    webSiteSlot() = base;
}

QUrl page(const QString& path)
{
    QUrl url = current();
    // Appends to the base path rather than replacing it: "/docs" with "/a.html" gives
    // "/docs/a.html".
    url.setPath(url.path() + path);
    return url;
}

} // namespace WebSite
