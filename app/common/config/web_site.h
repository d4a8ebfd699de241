// The product web site that serves the user agreement and the privacy policy: one base URL,
// set once at start-up from `--web-site <base>`, else the build's default. The same rule as the
// server address: https, or plain http for a loopback host (the demo's local server).
#pragma once

#include <QStringList>
#include <QUrl>
#include <optional>

namespace WebSite {

// Reads `--web-site <base>` or `--web-site=<base>`, else the default; nothing with `error` set
// when the address is refused.
std::optional<QUrl> fromArguments(const QStringList& arguments, QString* error = nullptr);

const QUrl& current();
void set(const QUrl& base);

// The page at `path` on the site, e.g. page("/privacy.html").
QUrl page(const QString& path);

} // namespace WebSite
