// One-line message summaries, custom-message contents, mention names, time-line marks and member
// names.
#include "models/group_info.h"
#include "models/message.h"
#include "models/revoked_info.h"
#include "res/translation_service.h"
#include "utils/im_utils.h"

#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

const QString kSelf = QStringLiteral("u1");

// The expected texts depend on the language, so each test starts in Chinese. TearDown() drops the
// override even when a test has switched the language itself, so the setting does not leak into
// later tests in the same process.
class MessageSummaryTest : public ::testing::Test {
protected:
    void SetUp() override { TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN"))); }
    void TearDown() override { TranslationService::setCurrentLocale(std::nullopt); }
};

// Leaves every content element unset. Tests fill in the one that belongs to the type, or leave it
// out on purpose to reach the fallback for incomplete messages.
Message ofType(qint64 type)
{
    Message message;
    message.contentType = type;
    return message;
}

// The payload goes in as serialised text, so the code under test has to parse it again. This is
// why a payload that is not JSON, such as badCustom below, must be built by hand.
Message custom(const Json& payload)
{
    Message message = ofType(MessageType::custom);
    message.customElem = CustomElem{.data = QString::fromStdString(payload.dump())};
    return message;
}

// The message's own sendID and the owner named in the notification detail are set separately,
// because the summary of a one-to-one chat and that of a group draw on different ones. The
// sender's nickname is the same whatever sendID is passed.
Message revoked(qint64 sessionType, const QString& sendID, const RevokedInfo& info)
{
    Message message = ofType(MessageType::revokedNotification);
    message.sessionType = sessionType;
    message.sendID = sendID;
    message.senderNickname = QStringLiteral("小王");
    message.notificationElem = NotificationElem{.detail = QString::fromStdString(info.toJson().dump())};
    return message;
}

TEST_F(MessageSummaryTest, EveryKindHasItsSummary)
{
    Message text = ofType(MessageType::text);
    text.textElem = TextElem{.content = QStringLiteral("你好\n世界")};
    Message at = ofType(MessageType::atText);
    at.atTextElem = AtTextElem{.text = QStringLiteral("@10002 看这里")};
    Message quote = ofType(MessageType::quote);
    quote.quoteElem = QuoteElem{.text = QStringLiteral("回复")};
    Message oa = ofType(MessageType::oaNotification);
    oa.notificationElem = NotificationElem{.detail = QStringLiteral(R"({"text":"系统通知"})")};
    // Has the text type but no text element. It must give the same "unsupported" summary as an
    // unknown type, not an empty string. A quote without its element differs: its row below
    // expects an empty summary.
    Message textWithoutElement = ofType(MessageType::text);
    Message badCustom = ofType(MessageType::custom);
    badCustom.customElem = CustomElem{.data = QStringLiteral("not json")};

    const auto call = [](int type, const char* media) {
        return custom({{"customType", type}, {"data", {{"mediaType", media}}}});
    };
    // Of the call signals, 201 and 203 are summarised by their media type, while 200 counts as
    // unsupported even though it names a medium. For 903 the element present inside "data"
    // decides: a text gives its content, a sound gives the voice label, and empty data is
    // unsupported.
    const std::pair<Message, QString> cases[] = {
        {text, QStringLiteral("你好 世界")}, // a line feed becomes a blank
        {ofType(MessageType::picture), QStringLiteral("[图片]")},
        {ofType(MessageType::voice), QStringLiteral("[语音]")},
        {ofType(MessageType::video), QStringLiteral("[视频]")},
        {ofType(MessageType::file), QStringLiteral("[文件]")},
        {at, QStringLiteral("@10002 看这里")},
        {ofType(MessageType::merger), QStringLiteral("[聊天记录]")},
        {ofType(MessageType::card), QStringLiteral("[名片]")},
        {ofType(MessageType::location), QStringLiteral("[位置]")},
        {quote, QStringLiteral("回复")},
        {ofType(MessageType::quote), QString()},
        {ofType(MessageType::face), QStringLiteral("[自定义表情]")},
        {oa, QStringLiteral("系统通知")},
        {ofType(MessageType::typing), QStringLiteral("[暂不支持的消息类型]")},
        {textWithoutElement, QStringLiteral("[暂不支持的消息类型]")},
        {badCustom, QStringLiteral("[暂不支持的消息类型]")},
        // Custom messages: call signals and records, the notices and the hints.
        {call(203, "video"), QStringLiteral("[视频通话]")},
        {call(201, "audio"), QStringLiteral("[语音通话]")},
        {call(200, "video"), QStringLiteral("[暂不支持的消息类型]")},
        {custom({{"customType", 901}, {"data", {{"type", "video"}, {"state", "hangup"}}}}),
            QStringLiteral("[视频通话]")},
        {custom({{"customType", 902}, {"data", Json::object()}}), QStringLiteral("[自定义表情]")},
        {custom({{"customType", 903}, {"data", {{"textElem", {{"content", "公告"}}}}}}), QStringLiteral("公告")},
        {custom({{"customType", 903}, {"data", {{"soundElem", Json::object()}}}}), QStringLiteral("[语音]")},
        {custom({{"customType", 903}, {"data", Json::object()}}), QStringLiteral("[暂不支持的消息类型]")},
        {custom({{"customType", 905}}), QStringLiteral("[会议消息]")},
        {custom({{"customType", 910}}), QStringLiteral("消息已发出，但被对方拒收了")},
        {custom({{"customType", 911}}), QStringLiteral("开启了好友验证，你还不是他的好友 ")},
        {custom({{"customType", 912}}), QStringLiteral("你已被移出群聊")},
        {custom({{"customType", 913}}), QStringLiteral("群已经解散")},
    };
    // The expected text doubles as the failure message, because a Message has no readable output
    // of its own to tell the rows apart.
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(IMUtils::parseMsg(message, kSelf), expected) << expected.toStdString();
}

// Who revoked whose message, in both languages: the signed-in user is "你" and, in English, "You"
// as the revoker and "your" as the owner of the message.
TEST_F(MessageSummaryTest, RevokesNameWhoRevokedWhose)
{
    // Revoker and owner are the same user here, which selects the short wording that names one
    // person only. The other three records have two different users.
    const RevokedInfo bySender{.revokerID = QStringLiteral("u2"),
        .revokerNickname = QStringLiteral("小王"),
        .sourceMessageSendID = QStringLiteral("u2"),
        .sourceMessageSenderNickname = QStringLiteral("小王")};
    // Used for both session types. In the one-to-one chat the summary ignores the revoker u9 and
    // goes by the message's sendID, which is the signed-in user, so it reads "You withdrew a
    // message". In the group the same record names the revoker and the owner.
    const RevokedInfo adminRevokesMine{.revokerID = QStringLiteral("u9"),
        .revokerNickname = QStringLiteral("老王"),
        .sourceMessageSendID = kSelf,
        .sourceMessageSenderNickname = QStringLiteral("我")};
    const RevokedInfo iRevokeOthers{.revokerID = kSelf,
        .revokerNickname = QStringLiteral("我"),
        .sourceMessageSendID = QStringLiteral("u3"),
        .sourceMessageSenderNickname = QStringLiteral("小李")};
    const RevokedInfo adminRevokesOthers{.revokerID = QStringLiteral("u9"),
        .revokerNickname = QStringLiteral("老王"),
        .sourceMessageSendID = QStringLiteral("u3"),
        .sourceMessageSenderNickname = QStringLiteral("小李")};
    // The English rows use en_GB and en_US alike, so the wording has to follow the language and
    // not the country.
    const struct {
        const char* locale;
        Message message;
        const char* expected;
    } cases[] = {
        {"zh_CN", revoked(SessionType::group, QStringLiteral("u2"), bySender), "小王 撤回了一条消息"},
        {"zh_CN", revoked(SessionType::single, kSelf, adminRevokesMine), "你 撤回了一条消息"},
        {"zh_CN", revoked(SessionType::group, kSelf, adminRevokesMine), "老王 撤回了 你 的消息"},
        {"zh_CN", revoked(SessionType::group, QStringLiteral("u3"), iRevokeOthers), "你 撤回了 小李 的消息"},
        {"zh_CN", revoked(SessionType::group, QStringLiteral("u3"), adminRevokesOthers), "老王 撤回了 小李 的消息"},
        {"en_GB", revoked(SessionType::group, QStringLiteral("u2"), bySender), "小王 withdrew a message"},
        {"en_GB", revoked(SessionType::single, kSelf, adminRevokesMine), "You withdrew a message"},
        {"en_GB", revoked(SessionType::group, kSelf, adminRevokesMine), "老王 withdrew your message"},
        {"en_US", revoked(SessionType::group, QStringLiteral("u3"), iRevokeOthers), "You withdrew 小李's message"},
        {"en_US", revoked(SessionType::group, QStringLiteral("u3"), adminRevokesOthers),
            "老王 withdrew 小李's message"},
    };
    for (const auto& c : cases) {
        // The language is looked up when the summary is made, so it must be set before each
        // parseMsg() call. Rows of both languages can then share one loop.
        TranslationService::setCurrentLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(IMUtils::parseMsg(c.message, kSelf), QString::fromUtf8(c.expected)) << c.locale;
    }
}

TEST_F(MessageSummaryTest, CustomMessagesAndCallRecordsForTheViews)
{
    // The duration of 75 seconds must appear as 1:15, and only in the two hang-up states. The
    // other known states have fixed texts and ignore it.
    const auto record = [](const char* state) {
        return custom({{"customType", 901}, {"data", {{"duration", 75}, {"state", state}, {"type", "voice"}}}});
    };
    // std::nullopt means that the views get nothing to show. That holds for an unknown state such
    // as "lost", for signal 200, for a type given as the string "901" instead of a number, and for
    // messages that are not custom. Signal 204 is turned into the shape of a call record, with
    // viewType 901 and the media type as "type". For 902 the fields of "data" are kept and
    // viewType is added, while 912 needs no data at all.
    const std::pair<Message, std::optional<Json>> cases[] = {
        {record("hangup"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "通话时长 1:15"}}},
        {record("beHangup"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "通话时长 1:15"}}},
        {record("cancel"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "已取消"}}},
        {record("beCanceled"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "对方已取消"}}},
        {record("reject"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "已拒绝"}}},
        {record("beRejected"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "对方已拒绝"}}},
        {record("timeout"), Json{{"viewType", 901}, {"type", "voice"}, {"content", "超时无响应"}}},
        {record("lost"), std::nullopt},
        {custom({{"customType", 204}, {"data", {{"mediaType", "video"}}}}),
            Json{{"viewType", 901}, {"type", "video"}, {"content", "[视频通话]"}}},
        {custom({{"customType", 902}, {"data", {{"url", "e.png"}}}}), Json{{"url", "e.png"}, {"viewType", 902}}},
        {custom({{"customType", 912}}), Json{{"viewType", 912}}},
        {custom({{"customType", 200}, {"data", Json::object()}}), std::nullopt},
        {custom({{"customType", "901"}}), std::nullopt},
        {ofType(MessageType::text), std::nullopt},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(IMUtils::parseCustomMessage(message), expected) << (expected ? expected->dump() : "null");
}

TEST_F(MessageSummaryTest, MentionNamesPreferTheGroupsNicknames)
{
    Message at = ofType(MessageType::atText);
    // Each entry takes a different route. u2 has only the nickname sent with the message, u3 has
    // none and falls back to its ID, u4 has one that the caller's mapping overrides, and atAllTag
    // becomes the word for everyone.
    at.atTextElem = AtTextElem{.atUsersInfo
        = QList<AtUserInfo>{{QStringLiteral("u2"), QStringLiteral("群昵称")}, {QStringLiteral("u3"), std::nullopt},
            {QStringLiteral("u4"), QStringLiteral("四")}, {QStringLiteral("atAllTag"), std::nullopt}}};
    const QHash<QString, QString> mapping = IMUtils::getAtMapping(at, {{QStringLiteral("u4"), QStringLiteral("老四")}});
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the initialiser would otherwise split the macro's arguments.
    EXPECT_EQ(mapping,
        (QHash<QString, QString>{{QStringLiteral("u2"), QStringLiteral("群昵称")},
            {QStringLiteral("u3"), QStringLiteral("u3")}, {QStringLiteral("u4"), QStringLiteral("老四")},
            {QStringLiteral("atAllTag"), QStringLiteral("所有人")}}));
    // A message without a mention element gives an empty mapping, not an error.
    EXPECT_TRUE(IMUtils::getAtMapping(ofType(MessageType::text), {}).isEmpty());
}

TEST_F(MessageSummaryTest, TimeLinesMarkGapsOfMoreThanFiveWholeMinutes)
{
    QList<Message> chat;
    // The gap is counted from the last marked message, not from the previous one. 10:05:59 is five
    // whole minutes after 10:00 and stays unmarked; 10:06:00 is six minutes after 10:00 and is
    // marked, although only a second has passed since its neighbour. 10:11:30 is again five whole
    // minutes after 10:06.
    for (const QTime time : {QTime(10, 0, 0), QTime(10, 5, 59), QTime(10, 6, 0), QTime(10, 11, 30)}) {
        Message message = ofType(MessageType::text);
        message.sendTime = QDateTime(QDate(2026, 3, 2), time).toMSecsSinceEpoch();
        chat.append(message);
    }
    QList<bool> marked;
    for (const Message& message : IMUtils::calChatTimeInterval(chat))
        marked.append(message.exMap.value("showTime", false));
    EXPECT_EQ(marked, (QList<bool>{true, false, true, false}));

    // Without a send time not even the first message gets a mark. The test asks for the key
    // itself, since value() with a default could not tell a missing mark from a false one.
    QList<Message> untimed{ofType(MessageType::text)};
    EXPECT_FALSE(IMUtils::calChatTimeInterval(untimed).first().exMap.contains("showTime"));
}

TEST_F(MessageSummaryTest, MemberNames)
{
    // This member has no nickname, so the check for the signed-in user must come before the
    // nickname is read; otherwise the call would throw as in the last case.
    EXPECT_EQ(IMUtils::getGroupMemberShowName(GroupMembersInfo{.userID = kSelf}, kSelf), QStringLiteral("你"));
    EXPECT_EQ(IMUtils::getGroupMemberShowName(
                  GroupMembersInfo{.userID = QStringLiteral("u2"), .nickname = QStringLiteral("小王")}, kSelf),
        QStringLiteral("小王"));
    // A missing nickname of another member is an error for the caller to handle; there is no
    // fallback to the user ID as there is for mentions.
    EXPECT_ANY_THROW(IMUtils::getGroupMemberShowName(GroupMembersInfo{.userID = QStringLiteral("u2")}, kSelf));
}

} // namespace
