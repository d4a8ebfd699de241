// IM-side configuration: server addresses and their override, the preferences store and the
// login certificate, start-up, chat tags and the offline-push settings.
#include "im_side_fixture.h"

#include "config/data_sp.h"
#include "config/get_tags.h"
#include "res/translation_service.h"

#include <QDir>
#include <QStandardPaths>

namespace {

using namespace velmora_common;

// Checks where the IM side's settings come from: the application server's address, the override
// stored under "server", and the preferences store. ConfigTest opens a store in a temporary
// folder, first LoacalStorage and then SpUtil on top of it, and clears the process-wide state
// before and after each test. A table drives the address lookups; the other tests cover broken
// overrides, the login certificate, Config::init with and without a usable store, and values that
// are fixed at first use.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static state outlives a test, so whatever an earlier one in this process left is cleared
        // before the store is opened.
        reset();
        // The database file lies in this test's own folder, so no preference carries over from
        // another test.
        ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
        SpUtil::instance().init();
    }
    void TearDown() override
    {
        reset();
        // reset() does not touch the server address, which the tests replace; a fixed one is put
        // back for whatever runs next.
        ServerAddress::set(*ServerAddress::parse(QStringLiteral("https://api.tavrix.cn")));
    }
    // Also called inside the tests of Config::init, which need to start from the state before any
    // set-up.
    static void reset()
    {
        Config::resetForTests();
        HttpUtil::resetForTests();
        SpUtil::instance().resetForTests();
        LoacalStorage::resetForTests();
    }

    // Destroyed with the fixture, thus after TearDown() has reset the store whose file lies in it.
    QTemporaryDir storage;
};

struct AddressCase {
    const char* name;
    const char* base; // the application server
    // Without a value nothing is stored and no log line is expected. An object may hold just some
    // of the keys; the others are then derived from the base.
    std::optional<Json> override; // stored under "server"
    const char* api;
    const char* ws;
    const char* auth;
};

// Joins the store set-up with the table's rows, so every row runs against a fresh store.
class Addresses : public ConfigTest, public ::testing::WithParamInterface<AddressCase> { };

TEST_P(Addresses, ComeFromTheOverrideOrTheHost)
{
    const AddressCase& c = GetParam();
    // The result of parse() is dereferenced unchecked, so a row's base must be an address it
    // accepts.
    ServerAddress::set(*ServerAddress::parse(QString::fromUtf8(c.base)));
    if (c.override) {
        ASSERT_TRUE(SpUtil::instance().putObject(QStringLiteral("server"), *c.override));
    }
    // Made after the override is stored, so that only the three lookups below matter for its
    // lines.
    DeveloperLog log;
    EXPECT_EQ(Config::imApiUrl(), QString::fromUtf8(c.api));
    EXPECT_EQ(Config::imWsUrl(), QString::fromUtf8(c.ws));
    EXPECT_EQ(Config::appAuthUrl(), QString::fromUtf8(c.auth));
    if (c.override) {
        // Every lookup names its member's value, null when missing.
        for (const char* key : {"apiUrl", "wsUrl", "authUrl"}) {
            // Json() is a null value. The conditional yields a temporary, which the const
            // reference keeps alive for the rest of the loop body.
            const Json& value = c.override->contains(key) ? c.override->at(key) : Json();
            const QString shown = value.is_string() ? QString::fromStdString(value.get<std::string>()) : "null";
            EXPECT_TRUE(log.all().contains(QStringLiteral("%1: %2").arg(QLatin1String(key), shown))) << key;
        }
    } else {
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

// A host name gets the paths /im, /ws and /im-p, while a bare IPv4 address gets three ports
// instead; the socket scheme follows, ws for http and wss for https. Each override key is judged
// alone: with OnlyAuthUrl, api and ws still come from the host.
INSTANTIATE_TEST_SUITE_P(Table, Addresses,
    ::testing::Values(AddressCase{"HostName", "https://api.example.cn", std::nullopt, "https://api.example.cn/im",
                          "wss://api.example.cn/ws", "https://api.example.cn/im-p"},
        AddressCase{"LoopbackIPv4", "http://127.0.0.1", std::nullopt, "http://127.0.0.1:10002", "ws://127.0.0.1:10001",
            "http://127.0.0.1:10008"},
        // An address that names its port serves the IM side itself (the local server).
        AddressCase{"LoopbackIPv4WithPort", "http://127.0.0.1:18080", std::nullopt, "http://127.0.0.1:18080/im",
            "ws://127.0.0.1:18080/ws", "http://127.0.0.1:18080/im-p"},
        AddressCase{"LocalhostWithPort", "http://localhost:18080", std::nullopt, "http://localhost:18080/im",
            "ws://localhost:18080/ws", "http://localhost:18080/im-p"},
        AddressCase{"HostNameWithPort", "https://api.example.cn:8443", std::nullopt, "https://api.example.cn:8443/im",
            "wss://api.example.cn:8443/ws", "https://api.example.cn:8443/im-p"},
        // Any other IPv4 host keeps the ports but goes over TLS.
        AddressCase{"OtherIPv4", "https://10.2.3.4", std::nullopt, "https://10.2.3.4:10002", "wss://10.2.3.4:10001",
            "https://10.2.3.4:10008"},
        // Only the whole host counts as an address.
        AddressCase{"NameHoldingAnIPv4", "https://1.2.3.4.nip.io", std::nullopt, "https://1.2.3.4.nip.io/im",
            "wss://1.2.3.4.nip.io/ws", "https://1.2.3.4.nip.io/im-p"},
        AddressCase{"OnlyAuthUrl", "https://api.example.cn", Json{{"authUrl", "https://rtc.example.cn/auth"}},
            "https://api.example.cn/im", "wss://api.example.cn/ws", "https://rtc.example.cn/auth"},
        AddressCase{"SecureOverride", "https://api.example.cn",
            Json{{"apiUrl", "https://im.example.cn"}, {"wsUrl", "wss://im.example.cn/socket"}}, "https://im.example.cn",
            "wss://im.example.cn/socket", "https://api.example.cn/im-p"},
        // Plain addresses are taken only for loopback hosts.
        AddressCase{"PlainOverrideRefused", "https://api.example.cn",
            Json{{"apiUrl", "http://im.example.cn"}, {"wsUrl", "ws://10.0.0.8:10001"}, {"authUrl", "ftp://x"}},
            "https://api.example.cn/im", "wss://api.example.cn/ws", "https://api.example.cn/im-p"},
        AddressCase{"PlainLoopbackOverride", "https://api.example.cn",
            Json{{"apiUrl", "http://127.0.0.1:9000"}, {"wsUrl", "ws://localhost:9001"}}, "http://127.0.0.1:9000",
            "ws://localhost:9001", "https://api.example.cn/im-p"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, ABrokenOverrideFailsTheLookup)
{
    const std::pair<QString, const char*> stored[] = {
        {QStringLiteral("{\"apiUrl\": 7}"), "a member that is not a text"},
        {QStringLiteral("not json"), "not JSON"},
        {QStringLiteral("[1]"), "not an object"},
    };
    for (const auto& [text, what] : stored) {
        // Written beneath SpUtil, since putObject() takes a Json value and could not store a text
        // such as "not json".
        LoacalStorage::instance().setString(QStringLiteral("server"), text);
        // A broken override throws, unlike a well-formed address that is merely refused, where the
        // lookup falls back to the host.
        EXPECT_ANY_THROW(Config::imApiUrl()) << what;
    }
}

TEST_F(ConfigTest, LoginCertificateRoundTripAndChatToken)
{
    EXPECT_FALSE(DataSp::getLoginCertificate());
    EXPECT_FALSE(DataSp::chatToken());

    ASSERT_TRUE(DataSp::putLoginCertificate({QStringLiteral("10001"), QStringLiteral("im"), QStringLiteral("chat")}));
    // Compares the whole stored text, so the key names, their order and the compact form are all
    // fixed here.
    EXPECT_EQ(*LoacalStorage::instance().getString(QStringLiteral("loginCertificate")),
        QStringLiteral(R"({"userID":"10001","imToken":"im","chatToken":"chat"})"));
    EXPECT_EQ(DataSp::chatToken(), QStringLiteral("chat"));

    // Missing keys read as empty texts; an empty stored text is no certificate.
    LoacalStorage::instance().setString(QStringLiteral("loginCertificate"), QStringLiteral(R"({"userID":"1"})"));
    // An empty text, not an absent one: the certificate exists and just lacks the key. Two lines
    // below, the stored text itself is empty and there is no token at all.
    EXPECT_EQ(DataSp::chatToken(), QString());
    LoacalStorage::instance().setString(QStringLiteral("loginCertificate"), QString());
    EXPECT_FALSE(DataSp::chatToken());

    // Even a certificate of empty fields is stored, which gives the removal below something to
    // remove.
    ASSERT_TRUE(DataSp::putLoginCertificate({}));
    EXPECT_TRUE(DataSp::removeLoginCertificate());
    EXPECT_FALSE(SpUtil::instance().containsKey(QStringLiteral("loginCertificate")));
}

TEST_F(ConfigTest, BeforeTheStoreOpensNothingIsReadOrWritten)
{
    // A valid override is placed in the storage first, so the lookup below can show that it is
    // ignored while SpUtil is not ready.
    LoacalStorage::instance().setString(QStringLiteral("server"), QStringLiteral(R"({"apiUrl":"https://x.cn"})"));
    SpUtil::instance().resetForTests();
    EXPECT_FALSE(DataSp::putLoginAccount(Json{{"account", "a"}}));
    EXPECT_FALSE(DataSp::getServerConfig());
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("https://api.example.cn")));
    EXPECT_EQ(Config::imApiUrl(), QStringLiteral("https://api.example.cn/im"));
}

TEST_F(ConfigTest, InitSetsUpTheSideAndRunsTheCallback)
{
    // SetUp() has already opened the stores; this returns to the state before start-up, so the
    // checks below see the work of Config::init alone.
    reset();
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("https://api.example.cn")));
    int called = 0;
    Config::init([&] { ++called; });
    EXPECT_EQ(called, 1);
    // With the closing slash a file name can be appended as it is.
    EXPECT_TRUE(Config::cachePath().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(Config::cachePath()).exists());
    EXPECT_TRUE(SpUtil::instance().isReady());
    EXPECT_EQ(HttpUtil::baseUrl(), QStringLiteral("https://api.example.cn/im"));
}

TEST_F(ConfigTest, ACallbackRunsEvenWhenTheStoreCannotOpen)
{
    reset();
    // A folder where the store's file should be.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(LoacalStorage::defaultPath() + QLatin1String(suffix));
    // mkpath() fails where a plain file has the same path, hence the removal of the database and
    // its side files just before.
    ASSERT_TRUE(QDir().mkpath(LoacalStorage::defaultPath()));
    int called = 0;
    Config::init([&] { ++called; });
    // Taken away at once, as a folder left at this path would keep the store from opening in later
    // tests.
    QDir(LoacalStorage::defaultPath()).removeRecursively();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(SpUtil::instance().isReady());
    EXPECT_TRUE(HttpUtil::baseUrl().isEmpty()); // the steps after the store were skipped
}

TEST_F(ConfigTest, KeptValuesAndChatTags)
{
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    ServerAddress::set(*ServerAddress::parse(QStringLiteral("https://api.example.cn")));
    EXPECT_EQ(Urls::getTokenForRTC(), QStringLiteral("https://api.example.cn/im-p/user/rtc/get_token"));
    SpUtil::instance().putObject(QStringLiteral("server"), Json{{"authUrl", "https://other.cn"}});
    // The address is kept from the first call, so an override stored in between no longer changes
    // it.
    EXPECT_EQ(Urls::getTokenForRTC(), QStringLiteral("https://api.example.cn/im-p/user/rtc/get_token"));

    const OfflinePushInfo& push = Config::offlinePushInfo();
    EXPECT_EQ(push.title, TranslationService::tr(QStringLiteral("offlineMessage")));
    EXPECT_EQ(push.desc, QString());
    EXPECT_EQ(push.iOSPushSound, QStringLiteral("+1"));
    EXPECT_EQ(push.iOSBadgeCount, true);
    EXPECT_FALSE(push.ex);
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(Config::offlinePushInfo().title, push.title); // fixed at first use
    TranslationService::setCurrentLocale(std::nullopt);

    // The list of tags is shared by the process and may already hold some, so growth is measured
    // instead of an absolute size.
    const qsizetype before = GetTags::chatTags().size();
    GetTags::createChatTag();
    GetTags::createChatTag();
    ASSERT_EQ(GetTags::chatTags().size(), before + 2);
    EXPECT_TRUE(GetTags::lastChatTag().startsWith(QLatin1Char('_')));
    // toLongLong() gives 0 for a text that is no number, so this rejects such a tag as well.
    EXPECT_GT(GetTags::lastChatTag().mid(1).toLongLong(), 0);
}

} // namespace
