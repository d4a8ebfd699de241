/*
 * Turns an address given as text into a checked base URL and derives the other addresses from it.
 * fromArguments() finds the text through addressOption() and hands it to parse(), which does the
 * checks and builds the object. The process-wide address sits in a slot that set() fills, or
 * current() with the default when it is still empty.
 */
#include "common/config/server_address.h"

#include <QHostAddress>

namespace {
std::optional<ServerAddress>& currentSlot()
{
    static std::optional<ServerAddress> slot;
    return slot;
}
} // namespace

bool ServerAddress::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

bool ServerAddress::isContentUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

std::optional<ServerAddress> ServerAddress::parse(const QString& base, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<ServerAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Strict mode refuses malformed text where the tolerant mode would repair it.
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("服务器地址无效：%1").arg(base));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return fail(QStringLiteral("服务器地址只支持 https：%1").arg(base));
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return fail(QStringLiteral("非本机服务器必须使用 https：%1").arg(base));
    // The derived URLs are copies of the base with another path, so a query, fragment or user name
    // left here would travel with each of them.
    if (!url.query().isEmpty() || !url.fragment().isEmpty() || !url.userInfo().isEmpty())
        return fail(QStringLiteral("服务器地址不能带参数：%1").arg(base));
    url.setScheme(scheme);
    QString path = url.path();
    // "/api//" becomes "/api" and "/" becomes empty, so a path that starts with a slash can be
    // appended directly.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return ServerAddress(url);
}

std::optional<QString> ServerAddress::addressOption(
    const QStringList& arguments, const QString& option, const QString& fallback, QString* error)
{
    // The first match wins, and whatever follows the option is taken as its address, even another
    // option. `--server=` gives an empty text, which parse() then refuses.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == option) {
            if (i + 1 < arguments.size())
                return arguments.at(i + 1);
            if (error)
                *error = option + QStringLiteral(" 缺少地址");
            return std::nullopt;
        }
        if (argument.startsWith(option + QLatin1Char('=')))
            return argument.mid(option.size() + 1);
    }
    return fallback;
}

std::optional<ServerAddress> ServerAddress::fromArguments(const QStringList& arguments, QString* error)
{
    const auto base = addressOption(arguments, QStringLiteral("--server"), QString::fromLatin1(kDefaultBase), error);
    return base ? parse(*base, error) : std::nullopt;
}

const ServerAddress& ServerAddress::current()
{
    auto& slot = currentSlot();
    // The default must pass parse(), since the slot is read without another check. A later set()
    // changes the value behind references already returned.
    if (!slot)
        slot = parse(QString::fromLatin1(kDefaultBase));
    return *slot;
}

void ServerAddress::set(const ServerAddress& address)
{
    currentSlot() = address;
}

QUrl ServerAddress::restUrl(const QString& path) const
{
    QUrl url = m_base;
    url.setPath(m_base.path() + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    return url;
}

QUrl ServerAddress::webSocketUrl() const
{
    QUrl url = m_base;
    url.setScheme(isSecure() ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setPath(m_base.path() + QStringLiteral("/app/base/ws"));
    return url;
}
