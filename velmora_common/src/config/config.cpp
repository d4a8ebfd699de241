#include "config/config.h"

#include "common/config/server_address.h"
#include "config/data_sp.h"
#include "http/http_util.h"
#include "res/str_res.h"
#include "utils/im_logger.h"
#include "utils/private_files.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <optional>
#include <stdexcept>

namespace velmora_common {

namespace {

// One IM server address: its key in the override and its two built-in forms.
struct AddressRule {
    const char* key;
    const char* secureScheme;
    const char* plainScheme;
    int port; // IPv4 form
    const char* path; // host-name form
};

constexpr AddressRule kApi{"apiUrl", "https", "http", 10002, "/im"};
constexpr AddressRule kWs{"wsUrl", "wss", "ws", 10001, "/ws"};
constexpr AddressRule kAuth{"authUrl", "https", "http", 10008, "/im-p"};

struct State {
    QString cachePath;
    std::optional<OfflinePushInfo> offlinePushInfo;
    std::optional<QString> tokenForRTC;
};

State& state()
{
    static State s;
    return s;
}

// https/wss anywhere; http/ws only on a loopback host.
bool acceptedOverride(const QString& address, const AddressRule& rule)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(rule.secureScheme)
        || (scheme == QLatin1String(rule.plainScheme) && ServerAddress::isLoopbackHost(url.host()));
}

// A bare IPv4 host has the IM services on their own ports. An address that names its port (a
// local server) serves them on that port, under the paths of the host-name form.
QString builtIn(const AddressRule& rule)
{
    const ServerAddress& server = ServerAddress::current();
    const QUrl base = server.base();
    const QString host = base.host();
    if (Config::_isIP(host) && base.port() == -1) {
        const char* scheme = ServerAddress::isLoopbackHost(host) ? rule.plainScheme : rule.secureScheme;
        return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), host).arg(rule.port);
    }
    const char* scheme = server.isSecure() ? rule.secureScheme : rule.plainScheme;
    QUrl address;
    address.setScheme(QLatin1String(scheme));
    address.setHost(host);
    address.setPort(base.port());
    address.setPath(QLatin1String(rule.path));
    return address.toString();
}

QString resolve(const AddressRule& rule)
{
    if (const auto server = DataSp::getServerConfig()) {
        const auto value = JsonFieldReader(*server).text(rule.key);
        Logger::print(QStringLiteral("%1: %2").arg(QLatin1String(rule.key), value ? *value : QStringLiteral("null")));
        if (value && acceptedOverride(*value, rule))
            return *value;
        if (value)
            Logger::print(
                QStringLiteral("%1 ignored: plain http/ws only for loopback hosts").arg(QLatin1String(rule.key)));
    }
    return builtIn(rule);
}

} // namespace

void Config::init(const std::function<void()>& callback)
{
    try {
        if (!QCoreApplication::instance())
            throw std::runtime_error("no application object");
        state().cachePath = PrivateFiles::appDataDir() + QLatin1Char('/');
        DataSp::init();
        // The embedded key-value database would keep its home in the same folder; nothing of
        // the client stores there, so there is nothing more to open.
        HttpUtil::init();
    } catch (const std::exception&) {
        // Start-up goes on without what failed (without IM when the cache path is missing).
    }
    if (callback)
        callback();
    // Portrait orientation and the status bar's look are phone settings: nothing on a desktop.
}

QString Config::cachePath()
{
    return state().cachePath;
}

QString Config::imApiUrl()
{
    return resolve(kApi);
}

QString Config::imWsUrl()
{
    return resolve(kWs);
}

QString Config::appAuthUrl()
{
    return resolve(kAuth);
}

bool Config::_isIP(const QString& host)
{
    static const QRegularExpression ipv4(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))")));
    return ipv4.match(host).hasMatch();
}

const OfflinePushInfo& Config::offlinePushInfo()
{
    auto& kept = state().offlinePushInfo;
    if (!kept)
        kept = OfflinePushInfo{
            .title = StrRes::offlineMessage(),
            .desc = QString(),
            .ex = std::nullopt,
            .iOSPushSound = QStringLiteral("+1"),
            .iOSBadgeCount = true,
        };
    return *kept;
}

void Config::resetForTests()
{
    state() = {};
}

QString Urls::getTokenForRTC()
{
    auto& kept = state().tokenForRTC;
    if (!kept)
        kept = Config::appAuthUrl() + QStringLiteral("/user/rtc/get_token");
    return *kept;
}

} // namespace velmora_common
