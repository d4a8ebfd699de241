// Demo mode: the demo account signs in and sees its projects; other requests are refused.
#include "client.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"

#include <QFile>
#include <QUrlQuery>

using devserver_test::DevServerTest;

namespace {

class DemoTest : public DevServerTest {
protected:
    void SetUp() override
    {
        DevServerTest::SetUp();
        devserver::demo::install(server);
    }

    Json envelope(QNetworkReply& reply) { return Json::parse(reply.readAll().toStdString()); }

    Json login(const char* password)
    {
        const Json body{
            {"account", devserver::demo::kAccount}, {"password", password}, {"platform", 3}, {"code", "1234"}};
        return envelope(*send("POST", "/app/sys/user/login", QByteArray::fromStdString(body.dump()),
            {{"Content-Type", "application/json"}}));
    }

    Json get(const QString& path, const QString& query)
    {
        QNetworkRequest request(url(path));
        QUrl address = request.url();
        address.setQuery(query);
        request.setUrl(address);
        request.setRawHeader("Authorization", devserver::demo::kToken);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
        return envelope(*reply);
    }

    std::unique_ptr<QNetworkReply> projects(const QString& query, const QByteArray& token)
    {
        QNetworkRequest request(url("/im-p/api/v1/project/list"));
        QUrl address = request.url();
        address.setQuery(query);
        request.setUrl(address);
        request.setRawHeader("Authorization", token);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
        return reply;
    }
};

TEST_F(DemoTest, SignInChecksThePassword)
{
    const Json refused = login("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(refused.at("code"), 1);
    EXPECT_EQ(refused.at("msg"), "账号或密码错误");

    const Json accepted = login(devserver::demo::kPasswordMd5);
    ASSERT_EQ(accepted.at("code"), 0);
    EXPECT_EQ(accepted.at("data").at("token"), devserver::demo::kToken);
    EXPECT_EQ(accepted.at("data").at("user_id"), devserver::demo::kUserId);
    EXPECT_FALSE(accepted.at("data").at("im_token").get<std::string>().empty());
}

TEST_F(DemoTest, ProjectListNeedsTheTokenAndFilters)
{
    EXPECT_EQ(statusOf(*projects("page=1&size=30&status=1", "wrong")), 401);

    const Json board = envelope(*projects("page=1&size=30&total=0&status=1&name=", devserver::demo::kToken));
    const Json& rows = board.at("data").at("data");
    EXPECT_EQ(board.at("data").at("total"), rows.size());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front().at("is_top"), 1);
    EXPECT_EQ(rows.front().size(), 15u);
    for (const auto& row : rows)
        EXPECT_EQ(row.at("status"), 1);

    const Json firstPage = envelope(*projects("page=1&size=2&status=1", devserver::demo::kToken));
    EXPECT_EQ(firstPage.at("data").at("data").size(), 2u);
    EXPECT_EQ(firstPage.at("data").at("total"), rows.size());

    QUrlQuery named;
    named.addQueryItem("status", "1");
    named.addQueryItem("name", "知识库");
    const Json found = envelope(*projects(named.toString(QUrl::FullyEncoded), devserver::demo::kToken));
    ASSERT_EQ(found.at("data").at("data").size(), 1u);
    EXPECT_EQ(found.at("data").at("data").front().at("name"), "客户服务知识库建设");

    const Json archive = envelope(*projects("page=1&size=10&status=2", devserver::demo::kToken));
    EXPECT_GE(archive.at("data").at("total"), 1);
}

TEST_F(DemoTest, ANewLibraryRecordHasAnIdOfItsOwn)
{
    const devserver::Headers json{{"Content-Type", "application/json"}, {"Authorization", devserver::demo::kToken}};
    const auto list = [&] {
        QNetworkRequest request(url("/im-p/api/v1/project/kg"));
        QUrl address = request.url();
        address.setQuery("project_id=3106&page=1&size=50");
        request.setUrl(address);
        request.setRawHeader("Authorization", devserver::demo::kToken);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
        return envelope(*reply).at("data").at("data");
    };
    const Json seeded = list();
    const Json created{{"project_id", "3106"}, {"type", "101"}, {"content", "新资料"}};
    ASSERT_EQ(envelope(*send("POST", "/im-p/api/v1/project/kg/create", QByteArray::fromStdString(created.dump()), json))
                  .at("code"),
        0);
    const Json after = list();
    ASSERT_EQ(after.size(), seeded.size() + 1);
    const std::string id = after.back().at("id");
    for (const Json& record : seeded)
        EXPECT_NE(record.at("id"), id);
    // Deleting the new record leaves every seeded one.
    const Json removal{{"id", id}};
    ASSERT_EQ(envelope(*send("POST", "/im-p/api/v1/project/kg/del", QByteArray::fromStdString(removal.dump()), json))
                  .at("code"),
        0);
    EXPECT_EQ(list(), seeded);
}

// Every project's group chat, as the project record names it (made first where it has none), is
// one of the IM side's demo seed with the project's name, and the demo user is among its members:
// it opens its conversation.
TEST_F(DemoTest, EveryProjectsGroupChatIsInTheImSeed)
{
    QFile file(QStringLiteral(TAVRIX_SOURCE_ROOT "/platform/velmora_core/demo_seed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<std::string, Json> seeded;
    for (const Json& command : Json::parse(file.readAll().toStdString()))
        if (command.at("command") == "addGroup")
            seeded[command.at("groupID")] = command;

    int projectCount = 0;
    for (const char* status : {"1", "2"}) {
        const Json rows = get(QStringLiteral("/im-p/api/v1/project/list"),
            QStringLiteral("page=1&size=100&status=") + QLatin1String(status))
                              .at("data")
                              .at("data");
        for (const Json& row : rows) {
            const std::string id = row.at("id");
            SCOPED_TRACE(id);
            ++projectCount;
            const QString info = QStringLiteral("id=") + QString::fromStdString(id);
            std::string group
                = get(QStringLiteral("/im-p/api/v1/project/info"), info).at("data").at("group").at("group_id");
            if (group.empty()) {
                const Json body{{"project_id", id}};
                send("POST", "/im-p/api/v1/project/createGroup", QByteArray::fromStdString(body.dump()),
                    {{"Content-Type", "application/json"}, {"Authorization", devserver::demo::kToken}});
                group = get(QStringLiteral("/im-p/api/v1/project/info"), info).at("data").at("group").at("group_id");
            }
            const auto found = seeded.find(group);
            ASSERT_NE(found, seeded.end()) << group;
            EXPECT_EQ(found->second.at("groupName"), row.at("name"));
            EXPECT_EQ(Json::parse(found->second.at("ex").get<std::string>()).at("projectID"), id);
            const Json& members = found->second.at("memberUserIDs");
            EXPECT_NE(
                std::find(members.begin(), members.end(), std::to_string(devserver::demo::kUserId)), members.end());
        }
    }
    EXPECT_EQ(projectCount, 10);
}

} // namespace
