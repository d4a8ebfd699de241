/*
 * Checks how a server base address is read from text and from command-line arguments, and how the
 * REST and WebSocket addresses follow from it. A table of bases goes through ServerAddress::parse:
 * an accepted base has to yield both derived addresses, a refused one has to leave an error text.
 * The later tests pass argument lists to the two fromArguments functions, which report in the same
 * way, by an optional value and an error string.
 */
#include "common/config/server_address.h"
#include "common/config/web_site.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* base;
    bool accepted;
    const char* rest; // restUrl("/app/x")
    const char* webSocket; // webSocketUrl()
};

class ServerAddressTest : public ::testing::TestWithParam<AddressCase> { };

// Plain http passes for loopback hosts, https for other hosts too. The scheme carries over to the
// socket: https gives wss, http gives ws.
TEST_P(ServerAddressTest, AcceptsHttpsAnywhereAndPlainHttpOnlyOnLoopback)
{
    const AddressCase& c = GetParam();
    QString error;
    auto address = ServerAddress::parse(QString::fromUtf8(c.base), &error);
    // A wrong verdict stops the case here, so the lines below never read an empty optional; the
    // parser's own error text is printed with it.
    ASSERT_EQ(address.has_value(), c.accepted) << qPrintable(error);
    if (!address) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(address->restUrl(QStringLiteral("/app/x")).toString().toStdString(), c.rest);
    EXPECT_EQ(address->webSocketUrl().toString().toStdString(), c.webSocket);
}

INSTANTIATE_TEST_SUITE_P(Table, ServerAddressTest,
    ::testing::Values(
        AddressCase{"https://api.example.cn", true, "https://api.example.cn/app/x", "wss://api.example.cn/app/base/ws"},
        AddressCase{
            "https://api.example.cn/", true, "https://api.example.cn/app/x", "wss://api.example.cn/app/base/ws"},
        AddressCase{"http://127.0.0.1:18080", true, "http://127.0.0.1:18080/app/x", "ws://127.0.0.1:18080/app/base/ws"},
        AddressCase{"http://127.8.9.10", true, "http://127.8.9.10/app/x", "ws://127.8.9.10/app/base/ws"},
        AddressCase{"http://localhost:1", true, "http://localhost:1/app/x", "ws://localhost:1/app/base/ws"},
        AddressCase{"http://[::1]:5", true, "http://[::1]:5/app/x", "ws://[::1]:5/app/base/ws"},
        AddressCase{"http://api.example.cn", false, "", ""}, AddressCase{"http://127.0.0.1.evil.cn", false, "", ""},
        AddressCase{"http://10.0.0.1", false, "", ""}, AddressCase{"ftp://127.0.0.1", false, "", ""},
        AddressCase{"https://", false, "", ""}, AddressCase{"https://api.example.cn?x=1", false, "", ""}));

TEST(ServerAddressArguments, ReadsTheServerOptionInBothFormsElseTheDefault)
{
    auto spaced = ServerAddress::fromArguments({QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->base().toString(), QStringLiteral("http://127.0.0.1:9"));

    auto joined = ServerAddress::fromArguments({QStringLiteral("-x"), QStringLiteral("--server=https://a.cn")});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->base().toString(), QStringLiteral("https://a.cn"));

    auto fallback = ServerAddress::fromArguments({});
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->base().toString(), QString::fromLatin1(ServerAddress::kDefaultBase));

    // An option given without its value is an error; it does not fall back to the default as an
    // empty argument list does.
    QString error;
    EXPECT_FALSE(ServerAddress::fromArguments({QStringLiteral("--server")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

// The web site of the agreement pages follows the same rule; the build's site is the default.
TEST(WebSite, ReadsItsOptionWithTheServerAddressRule)
{
    const struct {
        QStringList arguments;
        std::optional<QString> site; // nothing: refused
    } cases[] = {
        {{}, QStringLiteral("https://www.tavrix.cn")},
        {{QStringLiteral("--web-site"), QStringLiteral("http://127.0.0.1:18080/")},
            QStringLiteral("http://127.0.0.1:18080")},
        {{QStringLiteral("--web-site=https://docs.example.cn")}, QStringLiteral("https://docs.example.cn")},
        {{QStringLiteral("--web-site"), QStringLiteral("http://docs.example.cn")}, std::nullopt},
        {{QStringLiteral("--web-site")}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString error;
        const auto site = WebSite::fromArguments(c.arguments, &error);
        ASSERT_EQ(site.has_value(), c.site.has_value());
        if (site) {
            EXPECT_EQ(site->toString(), *c.site);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    WebSite::set(QUrl(QStringLiteral("http://127.0.0.1:18080")));
    EXPECT_EQ(WebSite::page(QStringLiteral("/privacy.html")).toString(),
        QStringLiteral("http://127.0.0.1:18080/privacy.html"));
}
