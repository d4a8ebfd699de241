#include "common/config/web_site.h"

#include "common/config/server_address.h"

namespace {

std::optional<QUrl>& slot()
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
    const QString option = QStringLiteral("--web-site");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == option) {
            if (i + 1 < arguments.size())
                return checked(arguments.at(i + 1), error);
            if (error)
                *error = QStringLiteral("--web-site 缺少地址");
            return std::nullopt;
        }
        if (argument.startsWith(option + QLatin1Char('=')))
            return checked(argument.mid(option.size() + 1), error);
    }
    return checked(QStringLiteral(TAVRIX_WEB_SITE), error);
}

const QUrl& current()
{
    if (!slot())
        slot() = checked(QStringLiteral(TAVRIX_WEB_SITE), nullptr).value_or(QUrl());
    return *slot();
}

void set(const QUrl& base)
{
    slot() = base;
}

QUrl page(const QString& path)
{
    QUrl url = current();
    url.setPath(url.path() + path);
    return url;
}

} // namespace WebSite
