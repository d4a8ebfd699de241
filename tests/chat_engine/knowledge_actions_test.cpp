// The knowledge actions on the devserver: names cut at whole characters, the code's extension,
// the layer's active flag and the IM text message added to the material list.
#include "chat_engine_fixture.h"

#include "components/chat_engine/knowledge_actions.h"
#include "utils/text_units.h"

namespace {

using devserver::Reply;
using testing_support::await;

// Each row gives a text, a limit and the cut expected. A character is what a reader sees as one,
// not a UTF-16 unit: nine emoji are 18 units and the cut keeps eight of them, 16 units, while
// seven digits and the family keep 7 + 8 = 15 units under a limit of 8. Texts shorter than the
// limit, the empty one included, come back whole.
TEST(TextUnits, CutsCountCharactersAndNeverSplitOne)
{
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character of 8 units
    const QString accented = QStringLiteral("e\u0301"); // e and a combining accent
    const struct {
        QString text;
        qsizetype characters;
        QString expected;
    } cases[] = {
        {QStringLiteral("一二三四五六七八"), 8, QStringLiteral("一二三四五六七八")},
        {QStringLiteral("一二三四五六七八九"), 8, QStringLiteral("一二三四五六七八")},
        {emoji.repeated(9), 8, emoji.repeated(8)},
        {QStringLiteral("1234567") + emoji + QStringLiteral("9"), 8, QStringLiteral("1234567") + emoji},
        {QStringLiteral("1234567") + family + QStringLiteral("9"), 8, QStringLiteral("1234567") + family},
        {accented.repeated(9), 8, accented.repeated(8)},
        {QString(14, QLatin1Char('a')) + emoji + QStringLiteral("b"), 15, QString(14, QLatin1Char('a')) + emoji},
        {QStringLiteral("短"), 8, QStringLiteral("短")},
        {QString(), 8, QString()},
    };
    // The rows have no names, so the failing text itself is printed.
    for (const auto& c : cases)
        EXPECT_EQ(leftCharacters(c.text, c.characters), c.expected) << c.text.toStdString();
}

// These tests start with the socket open. A fatal failure in SetUp makes GoogleTest skip the test
// body, so no action runs without the connection.
class KnowledgeActions : public ChatEngineTest {
protected:
    void SetUp() override
    {
        ChatEngineTest::SetUp();
        WebsocketClient::instance();
        ASSERT_TRUE(testing_support::waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    }
};

TEST_F(KnowledgeActions, RenamesWithFifteenCharactersUnlessAll)
{
    server.answer("POST", "/im-p/api/v1/project/p/update", Reply::envelope(std::nullopt));
    // Each of these characters is one UTF-16 unit, so left(15) below, which counts units, gives
    // the same 15 characters as a cut by characters.
    const QString twenty = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    EXPECT_TRUE(await(knowledge_actions::updateSessionName(QStringLiteral("100001"), twenty, QStringLiteral("some"))));
    EXPECT_TRUE(await(knowledge_actions::updateSessionName(QStringLiteral("100001"), twenty, QStringLiteral("all"))));
    const auto requests = server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/update"));
    // This has to be fatal, because the next lines index both requests.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].json()["name"], twenty.left(15).toStdString());
    EXPECT_EQ(requests[1].json()["name"], twenty.toStdString());
}

TEST_F(KnowledgeActions, AddTextsCodeAndMaterialListEntries)
{
    server.answer("POST", "/im-p/api/v1/project/pkg/create", Reply::envelope(Json{{"id", 41}}));
    server.answer("POST", "/im-p/api/v1/project/p/content_to_kg", Reply::envelope(std::nullopt));
    server.answer("POST", "/im-p/api/v1/project/kg/create", Reply::envelope(std::nullopt));

    const auto added = await(knowledge_actions::createProjectMaterialByContent(
        QStringLiteral("p-1"), QStringLiteral("一二三四五六七八九"), 1));
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(toastText(), QStringLiteral("添加成功"));
    // Comparing the dumped text checks the order of the keys as well as their values. Only the
    // name is cut, to eight characters before ".txt"; the content keeps all nine. Level 1 goes out
    // as active true, while the level 2 request further down goes out as active false.
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/pkg/create")[0].json().dump(),
        R"({"project_id":"p-1","name":"一二三四五六七八.txt","content":"一二三四五六七八九","type":4,"level":1,"active":true})");
    ASSERT_TRUE(await(knowledge_actions::createProjectMaterialByContent(
                          QStringLiteral("p-1"), QStringLiteral("\U0001F600").repeated(9), 2))
                    .has_value());
    // The second request has index 1. Its name keeps eight whole emoji, 16 units, where a cut by
    // units would have kept four.
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/pkg/create")[1].json()["name"],
        QStringLiteral("\U0001F600").repeated(8).append(QStringLiteral(".txt")).toStdString());
    // Empty content gives no value and a toast instead of an exception.
    EXPECT_FALSE(await(knowledge_actions::createProjectMaterialByContent(QStringLiteral("p-1"), {}, 2)).has_value());
    EXPECT_EQ(toastText(), QStringLiteral("当前无内容"));

    EXPECT_TRUE(await(knowledge_actions::addContentToKg(
        QStringLiteral("p-1"), Json{{"content", "<svg/>"}, {"type", "language-svg"}}, 2)));
    // The type "language-svg" loses its prefix and is sent as ext "svg".
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/p/content_to_kg")[0].json().dump(),
        R"({"level":2,"active":false,"project_id":"p-1","content":"<svg/>","ext":"svg"})");
    EXPECT_FALSE(
        await(knowledge_actions::addContentToKg(QStringLiteral("p-1"), Json{{"content", "x"}, {"type", ""}}, 1)));
    EXPECT_EQ(toastText(), QStringLiteral("当前无代码类型"));
    // A type without the "language-" prefix is returned unchanged.
    EXPECT_EQ(knowledge_actions::codeExtension(QStringLiteral("mermaid")), QStringLiteral("mermaid"));

    EXPECT_TRUE(await(knowledge_actions::onTapKgMenu(QStringLiteral("p-1"), QStringLiteral("选中的文字"))));
    const Json body = server.requestsTo("/im-p/api/v1/project/kg/create")[0].json();
    EXPECT_EQ(body["type"], "101");
    // The content field is itself JSON text, so it needs a second parse. The type is the string
    // "101" in the outer body and the number 101 inside the message.
    const Json message = Json::parse(body["content"].get<std::string>());
    EXPECT_EQ(message["contentType"], 101);
    EXPECT_EQ(message["textElem"]["content"], "选中的文字");
}

} // namespace
