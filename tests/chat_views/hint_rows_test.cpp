/*
 * Builds notification messages from JSON, turns them into highlighted and grey pieces of a hint
 * line, and compares the pieces in a compact text form. Most cases sit in one table of kinds and
 * details, where an empty shape means that no line is shown. The remaining tests cover unusable
 * details, the hint for a blocked or deleted friend with its tappable piece, and the width and
 * wrapping of the line as a widget. The fixture sets the Chinese locale that the expected texts
 * rely on.
 */
#include "models/message.h"
#include "res/translation_service.h"
#include "widgets/chat/hint/chat_hint_text_view.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

// A member with this id is shown as "你" in place of the nickname; "本人" in the table below
// therefore never appears in a line.
const QString kHintSelf = QStringLiteral("10001");

Json hintMember(const char* id, const char* nickname)
{
    return Json{{"userID", id}, {"nickname", nickname}};
}

// The detail travels as JSON text inside the message's JSON, hence the dump; chatHintSpans has to
// parse it a second time.
Message notice(qint64 type, const Json& detail)
{
    return Message::fromJson(Json{{"clientMsgID", "n1"}, {"contentType", type}, {"sessionType", 3},
        {"notificationElem", {{"detail", detail.dump()}}}});
}

// "B" for a blue piece, plain text for grey, "|" between pieces.
QString hintShape(const QList<HintSpan>& pieces)
{
    // Highlighted pieces are put in square brackets: "[Alice]| 退出了群聊" is a highlighted name
    // followed by one grey piece.
    QStringList parts;
    for (const HintSpan& piece : pieces)
        parts.append(piece.highlighted ? u'[' + piece.text + u']' : piece.text);
    return parts.join(u'|');
}

// The locale is global to the process, so it is cleared after each test to keep it out of the
// others.
class HintRowsTest : public ::testing::Test {
protected:
    void SetUp() override { TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN"))); }
    void TearDown() override { TranslationService::setCurrentLocale(std::nullopt); }
};

} // namespace

TEST_F(HintRowsTest, NotificationLinesByKind)
{
    const Json alice = hintMember("10002", "Alice");
    const Json me = hintMember("10001", "本人");
    // The unclosed brackets would make this name an invalid regular expression if it were used as
    // a pattern unescaped.
    const Json odd = hintMember("10003", "a(b[c");
    // Some rows carry a rule of their own. 90061 seconds is 86400 + 3600 + 60 + 1, so each unit of
    // the duration shows up once. A member named "禁言" is highlighted wherever that word stands,
    // also in the fixed words of the line. Rows with an unlisted kind or a missing person or list
    // give no pieces at all, not a line with a gap.
    const struct {
        const char* name;
        qint64 type;
        Json detail;
        const char* shape;
    } cases[] = {
        {"A: created by me", 1501, {{"opUser", me}}, "[你]| 创建了群聊"},
        {"A: created by Alice", 1501, {{"opUser", alice}}, "[Alice]| 创建了群聊"},
        {"A: quit", 1504, {{"quitUser", alice}}, "[Alice]| 退出了群聊"},
        {"A: joined", 1510, {{"entrantUser", odd}}, "[a(b[c]| 加入群聊"},
        {"A: name changed", 1520, {{"opUser", alice}}, "[Alice]| 修改了群名称"},
        {"A: group muted", 1514, {{"opUser", alice}, {"mutedSeconds", 0}}, "[Alice]| 开起了群禁言"},
        {"B: owner transferred", 1507, {{"opUser", alice}, {"newGroupOwner", me}},
            "[Alice]| 将群管理权限转让给了 |[你]"},
        {"B: pattern characters are literal", 1507, {{"opUser", odd}, {"newGroupOwner", alice}},
            "[a(b[c]| 将群管理权限转让给了 |[Alice]"},
        {"B: muted for a day, an hour, a minute and a second", 1512,
            {{"opUser", alice}, {"mutedUser", me}, {"mutedSeconds", 90061}}, "[你]| 被 |[Alice]| 禁言1天1小时1分钟1秒"},
        {"B: unmuted", 1513, {{"opUser", alice}, {"mutedUser", odd}}, "[a(b[c]| 被 |[Alice]| 取消了禁言"},
        {"B: a name inside the template's words is highlighted too", 1513,
            {{"opUser", alice}, {"mutedUser", hintMember("10004", "禁言")}}, "[禁言]| 被 |[Alice]| 取消了|[禁言]"},
        {"C: two removed, the second me", 1508,
            {{"opUser", alice}, {"kickedUserList", Json::array({hintMember("10005", "赵敏"), me})}},
            "[赵敏]|、|[你]| 被 |[Alice]| 移出群聊"},
        {"C: invited", 1509, {{"opUser", me}, {"invitedUserList", Json::array({alice, odd})}},
            "[你]| 邀请 |[Alice]|、|[a(b[c]| 加入群聊"},
        {"D: private chat on", 1701, {{"isPrivate", true}}, "已开启阅后即焚"},
        {"D: private chat off", 1701, {{"isPrivate", false}}, "已关闭阅后即焚"},
        {"D: friends", 1201, Json::object(), "你们已成为好友，可以开始聊天了"},
        {"unlisted kind", 1503, {{"opUser", alice}}, ""},
        {"hidden group notice", 1519, {{"opUser", alice}}, ""},
        {"missing actor", 1501, Json::object(), ""},
        {"missing member list", 1508, {{"opUser", alice}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hintShape(chatHintSpans(notice(c.type, c.detail), kHintSelf)), QString::fromUtf8(c.shape));
    }
}

TEST_F(HintRowsTest, RevokedMessageAndBrokenDetails)
{
    // The revoker and the sender have the same id, so this is Alice taking back her own message;
    // it gives one grey piece.
    const Json revoke{{"revokerID", "10002"}, {"revokerNickname", "Alice"}, {"sourceMessageSendID", "10002"},
        {"sourceMessageSenderNickname", "Alice"}, {"clientMsgID", "m9"}};
    const QList<HintSpan> revoked = chatHintSpans(notice(2101, revoke), kHintSelf);
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_FALSE(revoked.first().text.isEmpty());
    EXPECT_FALSE(revoked.first().highlighted);

    Message notJson = notice(1501, Json::object());
    // notice always writes valid JSON, so broken text has to be put in afterwards.
    notJson.notificationElem->detail = QStringLiteral("{not json");
    EXPECT_TRUE(chatHintSpans(notJson, kHintSelf).isEmpty());
    // Here the detail is valid JSON, but the actor is a string where an object is expected; the
    // result is also no pieces.
    EXPECT_TRUE(chatHintSpans(notice(1501, Json{{"opUser", "10002"}}), kHintSelf).isEmpty());
}

TEST_F(HintRowsTest, RelationshipHintByFlagsAndItsTap)
{
    const auto shape = [](bool blocked, bool deleted) {
        return hintShape(ChatFriendRelationshipAbnormalHintView::pieces(blocked, deleted, QStringLiteral("周航")));
    };
    EXPECT_EQ(shape(false, false), QString());
    EXPECT_EQ(shape(true, false), QStringLiteral("消息已发出，但被对方拒收了"));
    // When both flags are set, blocked wins and the line offers nothing to tap.
    EXPECT_EQ(shape(true, true), QStringLiteral("消息已发出，但被对方拒收了"));
    EXPECT_EQ(shape(false, true), QStringLiteral("周航开启了好友验证，你还不是他的好友 |[验证添加]"));

    int taps = 0;
    ChatFriendRelationshipAbnormalHintView view(false, true, QStringLiteral("周航"), [&] { ++taps; });
    // The width comes first, as the height depends on how the text wraps at it; the piece
    // rectangles used below need the view at its final size.
    view.resize(view.sizeHint().width(), view.heightForWidth(view.sizeHint().width()));
    view.show();
    // Piece 0 is the grey text and does nothing; only piece 1, the highlighted one, runs the
    // callback.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pieceRect(0).center());
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pieceRect(1).center());
    EXPECT_EQ(taps, 1);
}

TEST_F(HintRowsTest, HintLineIsAtMostMaxWidthAndEmptyForNothing)
{
    // Kind 1503 gives no pieces, and the view then takes no room in the list.
    ChatHintTextView empty(notice(1503, Json::object()), kHintSelf);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    const Json many = Json::array({hintMember("1", "很长的名字一"), hintMember("2", "很长的名字二"),
        hintMember("3", "很长的名字三"), hintMember("4", "很长的名字四"), hintMember("5", "很长的名字五")});
    ChatHintTextView line(
        notice(1509, Json{{"opUser", hintMember("10002", "Alice")}, {"invitedUserList", many}}), kHintSelf);
    EXPECT_LE(line.sizeHint().width(), 247);
    // Five long names do not fit in 247 pixels, so the line must wrap and be taller than one row
    // of text.
    EXPECT_GT(line.sizeHint().height(), line.fontMetrics().height());
}
