// The application server's address: one base URL from which the REST base, the WebSocket
// address and the preview host derive. Set once at start-up from `--server <base>`.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class ServerAddress {
public:
    // Used when no `--server` option is given.
    static constexpr const char* kDefaultBase = TAVRIX_DEFAULT_SERVER;

    // Checks a base address: https for any host, plain http only for loopback hosts.
    // Returns the normalised base (no trailing slash) or nothing with `error` set.
    static std::optional<ServerAddress> parse(const QString& base, QString* error = nullptr);

    // Reads `--server <base>` or `--server=<base>` from the arguments, else the default.
    static std::optional<ServerAddress> fromArguments(const QStringList& arguments, QString* error = nullptr);
    // An address option's text: `<option> <base>` or `<option>=<base>`, else `fallback`; nothing,
    // with `error` set, when the option stands last without its address.
    static std::optional<QString> addressOption(
        const QStringList& arguments, const QString& option, const QString& fallback, QString* error);

    // The process-wide setting; `set` is called once at start-up (and by tests).
    static const ServerAddress& current();
    static void set(const ServerAddress& address);

    static bool isLoopbackHost(const QString& host);
    // An address from content or from an answer that may be fetched (pictures, videos, files,
    // upload targets): https to any host, plain http to a loopback host only.
    static bool isContentUrl(const QUrl& url);

    QUrl base() const { return m_base; }
    // "https://host[:port]" with a path appended, e.g. restUrl("/app/sys/user/login").
    QUrl restUrl(const QString& path) const;
    // "wss://host[:port]/app/base/ws", or "ws://" for a plain-http base.
    QUrl webSocketUrl() const;
    // The host that preview links are built on.
    QString previewHost() const { return m_base.host(); }
    bool isSecure() const { return m_base.scheme() == QLatin1String("https"); }

private:
    explicit ServerAddress(QUrl base)
        : m_base(std::move(base))
    {
    }
    QUrl m_base;
};
