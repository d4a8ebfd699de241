// Demo mode: the demo account signs in and sees its projects; other requests are refused.
#include "client.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/session.h"

#include <QFile>
#include <QUrlQuery>
#include <cstring>
#include <map>

using devserver_test::DevServerTest;

namespace {

class DemoTest : public DevServerTest {
protected:
    // The base SetUp has to be called by hand, because this override hides it and the server would
    // otherwise not listen.
    void SetUp() override
    {
        DevServerTest::SetUp();
        devserver::demo::install(server);
    }

    // Reading drains the reply, so a reply can go through here once; a second call would have no
    // text left to parse.
    Json envelope(QNetworkReply& reply) { return Json::parse(reply.readAll().toStdString()); }

    // The password goes into the body exactly as given. A caller therefore passes the digest
    // itself, as the accepted sign-in does with kPasswordMd5.
    Json login(const char* password)
    {
        const Json body{
            {"account", devserver::demo::kAccount}, {"password", password}, {"platform", 3}, {"code", "1234"}};
        // The temporary reply lives until the end of the full expression, long enough for
        // envelope() to read it.
        return envelope(*send("POST", "/app/sys/user/login", QByteArray::fromStdString(body.dump()),
            {{"Content-Type", "application/json"}}));
    }

    // Sends a signed-in GET. The query is set apart from the path because url() uses setPath,
    // which would encode a question mark as part of the path.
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

    // Like get(), but the token is the caller's and the reply comes back unread, so a test can
    // look at the HTTP status as well as the body.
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
    // The wrong value also has 32 hex digits, the form of an MD5 digest, so it is refused for its
    // value. The refusal is read from the envelope's code.
    const Json refused = login("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(refused.at("code"), 1);
    EXPECT_EQ(refused.at("msg"), "账号或密码错误");

    // The code is asserted before the data is read, since at() throws on an absent key.
    const Json accepted = login(devserver::demo::kPasswordMd5);
    ASSERT_EQ(accepted.at("code"), 0);
    EXPECT_EQ(accepted.at("data").at("token"), devserver::demo::kToken);
    EXPECT_EQ(accepted.at("data").at("user_id"), devserver::demo::kUserId);
    EXPECT_FALSE(accepted.at("data").at("im_token").get<std::string>().empty());
}

TEST_F(DemoTest, ProjectListNeedsTheTokenAndFilters)
{
    // A wrong token is refused by the HTTP status, unlike a wrong password, which is reported in
    // the envelope.
    EXPECT_EQ(statusOf(*projects("page=1&size=30&status=1", "wrong")), 401);

    // An empty name does not narrow the list. Since total equals the number of rows, the whole
    // board fits on this page of 30, and rows can serve below as the full count.
    const Json board = envelope(*projects("page=1&size=30&total=0&status=1&name=", devserver::demo::kToken));
    const Json& rows = board.at("data").at("data");
    EXPECT_EQ(board.at("data").at("total"), rows.size());
    ASSERT_GE(rows.size(), 3u);
    // A pinned project leads the list. The exact number of fields makes the test fail when one is
    // added to or dropped from the record.
    EXPECT_EQ(rows.front().at("is_top"), 1);
    EXPECT_EQ(rows.front().size(), 15u);
    for (const auto& row : rows)
        EXPECT_EQ(row.at("status"), 1);

    // The page size cuts the rows but not the total: with at least three matching projects, two
    // rows arrive and total still counts them all.
    const Json firstPage = envelope(*projects("page=1&size=2&status=1", devserver::demo::kToken));
    EXPECT_EQ(firstPage.at("data").at("data").size(), 2u);
    EXPECT_EQ(firstPage.at("data").at("total"), rows.size());

    // The name filter matches a part of the name: 知识库 finds 客户服务知识库建设. The query is sent fully
    // encoded because the text is not ASCII.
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
    // Fetches the library anew on each call. The page of 50 has to hold all records, or a new one
    // could fall on the next page and the count below would not grow.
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
    // Taken before the create call; both the count and the final comparison rest on this copy.
    const Json seeded = list();
    const Json created{{"project_id", "3106"}, {"type", "101"}, {"content", "新资料"}};
    ASSERT_EQ(envelope(*send("POST", "/im-p/api/v1/project/kg/create", QByteArray::fromStdString(created.dump()), json))
                  .at("code"),
        0);
    // The new record is expected at the end of the list, which is where its id is read from. That
    // id is then compared with each seeded one, because a shared id would make the delete below
    // ambiguous.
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
    // Compares whole records and their order, not just the count.
    EXPECT_EQ(list(), seeded);
}

// A workspace session keeps what was asked and answered while the server runs, streamed or pushed
// over the socket: opened again, its history is the greeting and every turn of the branch shown; a
// question asked again under an earlier message starts a new branch, the old one stays reachable.
TEST_F(DemoTest, AReopenedSessionShowsWhatWasAskedAndAnswered)
{
    const devserver::Headers json{{"Content-Type", "application/json"}, {"Authorization", devserver::demo::kToken}};
    const auto post = [&](const char* path, const Json& body) {
        return envelope(*send("POST", QLatin1String(path), QByteArray::fromStdString(body.dump()), json));
    };
    // The create call answers with a number, while the later requests carry the session id as
    // text, hence the conversion.
    const std::string session
        = std::to_string(post("/im-p/api/v1/project/p/create", {{"project_id", "3106"}, {"name", "新会话"}})
                             .at("data")
                             .at("project_p_id")
                             .get<int>());
    const QString query = QStringLiteral("project_id=3106&project_p_id=") + QString::fromStdString(session);
    const auto history
        = [&] { return get(QStringLiteral("/im-p/api/v1/project/p/history"), query).at("data").at("data"); };
    // A new session holds one message, the greeting, which is the parent of the first question.
    const Json greeting = history().at(0);
    ASSERT_EQ(history().size(), 1u);
    // Hangs a question under the given message by passing that message's id and path. send()
    // returns once the answer to the request has finished, so the history is read after it.
    const auto ask = [&](const char* path, const char* question, const Json& parent) {
        const Json body{{"inp", question}, {"project_id", "3106"}, {"project_p_id", session}, {"pid", parent.at("id")},
            {"path", parent.at("path")}};
        send("POST", QLatin1String(path), QByteArray::fromStdString(body.dump()), json);
    };
    // Checks a question at index at and its answer right behind it. A path is the parent's path
    // plus the message's own id: under a parent with path 1, question 2 has path 1_2 and its
    // answer 3 has path 1_2_3. The question's level_ids then holds 3, its one child.
    const auto expectTurn = [](const Json& shown, size_t at, const Json& parent, const char* question) {
        const Json& asked = shown.at(at);
        const Json& answered = shown.at(at + 1);
        EXPECT_EQ(asked.at("role"), "user");
        EXPECT_EQ(asked.at("content").at("content"), question);
        EXPECT_EQ(asked.at("pid"), parent.at("id"));
        EXPECT_EQ(asked.at("path"), parent.at("path").get<std::string>() + "_" + asked.at("id").get<std::string>());
        EXPECT_EQ(asked.at("level_ids"), answered.at("id"));
        EXPECT_EQ(answered.at("role"), "assistant");
        EXPECT_EQ(answered.at("pid"), asked.at("id"));
        EXPECT_FALSE(answered.at("content").at("content").get<std::string>().empty());
        EXPECT_EQ(
            answered.at("path"), asked.at("path").get<std::string>() + "_" + answered.at("id").get<std::string>());
    };

    ask("/im-p/api/v1/project/p/cel", "园区用电量是多少？", greeting);
    Json shown = history();
    ASSERT_EQ(shown.size(), 3u);
    expectTurn(shown, 1, greeting, "园区用电量是多少？");
    // A copy, because shown is assigned again below while this message is still needed as a parent
    // and for the level_ids check.
    const Json firstAnswer = shown.at(2);

    // Goes through the other chat route, and the history has to record it in the same way. Five
    // messages are the greeting and two turns of two.
    ask("/im-p/api/v1/project/p/chat_or_expert", "按楼栋列出来", firstAnswer);
    shown = history();
    ASSERT_EQ(shown.size(), 5u);
    expectTurn(shown, 3, firstAnswer, "按楼栋列出来");
    // The path of the last message names the whole branch; it is kept to get back to it after the
    // next question has started another.
    const std::string longBranch = shown.at(4).at("path");

    // Asked again under the greeting: the new branch is shown, the old one is reached by its path.
    ask("/im-p/api/v1/project/p/cel", "换个问法：哪栋楼最耗电？", greeting);
    // Three messages again: the greeting and the new turn. The earlier two turns are no longer
    // part of the history shown.
    shown = history();
    ASSERT_EQ(shown.size(), 3u);
    expectTurn(shown, 1, greeting, "换个问法：哪栋楼最耗电？");
    // The greeting lists both questions asked under it.
    EXPECT_EQ(shown.at(0).at("level_ids"),
        firstAnswer.at("pid").get<std::string>() + "_" + shown.at(1).at("id").get<std::string>());
    // This route returns its messages directly under data, without the inner data of the history
    // route. The old branch comes back with its five messages.
    EXPECT_EQ(get(QStringLiteral("/im-p/api/v1/project/p/switch"),
                  query + QStringLiteral("&path=") + QString::fromStdString(longBranch))
                  .at("data")
                  .size(),
        5u);

    // Another session is left as it was.
    EXPECT_EQ(get(QStringLiteral("/im-p/api/v1/project/p/history"), QStringLiteral("project_id=3106&project_p_id=9002"))
                  .at("data")
                  .at("data")
                  .size(),
        1u);
}

// The IM seed's conversations are whole: every project group chat holds messages, and every media
// message has its media element with the address of a file the demo serves (but the two that stand
// for an empty address and a failed send).
TEST_F(DemoTest, TheImSeedsConversationsAreWhole)
{
    QFile file(QStringLiteral(TAVRIX_SOURCE_ROOT "/platform/velmora_core/demo_seed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json commands = Json::parse(file.readAll().toStdString());
    std::map<std::string, int> messagesOf;
    // Reading the entry creates it with a count of zero, so a group that receives no message still
    // shows up in the last loop and fails there.
    for (const Json& command : commands)
        if (command.at("command") == "addGroup")
            messagesOf[command.at("groupID")];
    // Maps a content type to the element it must carry and to the JSON pointer of the address
    // inside. For 102 the address lies one level deeper, in /sourcePicture/url.
    const std::map<int, std::pair<const char*, const char*>> media{{102, {"pictureElem", "/sourcePicture/url"}},
        {103, {"soundElem", "/sourceUrl"}}, {104, {"videoElem", "/videoUrl"}}, {105, {"fileElem", "/sourceUrl"}}};
    int emptyAddresses = 0;
    for (const Json& command : commands) {
        if (command.at("command") != "recvMessage")
            continue;
        // Counted before the content is looked at, so text messages and commands without a message
        // object count for their group too.
        if (command.contains("groupID"))
            ++messagesOf[command.at("groupID")];
        if (!command.contains("message"))
            continue;
        const Json& message = command.at("message");
        // An absent contentType becomes 0, which is not in the table, so such a message is passed
        // over like the other non-media ones.
        const auto kind = media.find(message.value("contentType", 0));
        if (kind == media.end())
            continue;
        SCOPED_TRACE(message.dump());
        ASSERT_TRUE(message.contains(kind->second.first));
        const std::string address
            = message.at(kind->second.first).at(Json::json_pointer(kind->second.second)).get<std::string>();
        // Counted rather than failed on the spot; the exact number is checked after the loop, so
        // one more empty address does not go unnoticed.
        if (address.empty()) {
            ++emptyAddresses;
            continue;
        }
        // rfind from position 0 tests for the prefix.
        EXPECT_EQ(address.rfind("{demo_server}/demo_media/", 0), 0u);
        // Cuts the 13 characters of the placeholder: {demo_server}/demo_media/a.png would become
        // /demo_media/a.png, a path for the test server. The file is then fetched without a token.
        const QString served = QString::fromStdString(address).mid(int(std::strlen("{demo_server}")));
        EXPECT_EQ(statusOf(*send("GET", served)), 200);
    }
    EXPECT_EQ(emptyAddresses, 2);
    for (const auto& [group, count] : messagesOf)
        EXPECT_GT(count, 0) << group;
}

// Every project's group chat, as the project record names it (made first where it has none), is
// one of the IM side's demo seed with the project's name, and the demo user is among its members:
// it opens its conversation.
TEST_F(DemoTest, EveryProjectsGroupChatIsInTheImSeed)
{
    QFile file(QStringLiteral(TAVRIX_SOURCE_ROOT "/platform/velmora_core/demo_seed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The groups of the seed by id, to be looked up with the id that each project record gives.
    std::map<std::string, Json> seeded;
    for (const Json& command : Json::parse(file.readAll().toStdString()))
        if (command.at("command") == "addGroup")
            seeded[command.at("groupID")] = command;

    // Counts the projects visited, so that empty lists, for which the loops would check nothing,
    // fail at the end.
    int projectCount = 0;
    for (const char* status : {"1", "2"}) {
        // Copied into a value on purpose: at() returns a reference into the temporary that get()
        // returns, which is gone after this statement.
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
            // A project without a group gets one through createGroup, and the id is then read from
            // the project record again, not from the answer to that call.
            if (group.empty()) {
                const Json body{{"project_id", id}};
                send("POST", "/im-p/api/v1/project/createGroup", QByteArray::fromStdString(body.dump()),
                    {{"Content-Type", "application/json"}, {"Authorization", devserver::demo::kToken}});
                group = get(QStringLiteral("/im-p/api/v1/project/info"), info).at("data").at("group").at("group_id");
            }
            const auto found = seeded.find(group);
            // Has to stop the test, because the lines below read through the iterator.
            ASSERT_NE(found, seeded.end()) << group;
            EXPECT_EQ(found->second.at("groupName"), row.at("name"));
            // The ex field is JSON kept as text inside the JSON, so it is parsed a second time to
            // reach projectID.
            EXPECT_EQ(Json::parse(found->second.at("ex").get<std::string>()).at("projectID"), id);
            const Json& members = found->second.at("memberUserIDs");
            // Members are listed as text, so the numeric user id is converted before the search.
            EXPECT_NE(
                std::find(members.begin(), members.end(), std::to_string(devserver::demo::kUserId)), members.end());
        }
    }
    EXPECT_EQ(projectCount, 10);
}

} // namespace
