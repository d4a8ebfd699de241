/*
 * Pins how a Message is decoded from JSON, encoded again, compared and updated. The tests start
 * from Message::fromJson and look at single fields, at the text of toJson or at the path of a
 * failure. fullMessageJson supplies the case with all fields filled; the other inputs are short
 * and name just the keys that matter. Reading is strict for most fields but lenient for a few
 * inside the quote, mention and merge elements, and those exceptions have tests of their own.
 * Identity rests on clientMsgID, which also decides whether update() does anything.
 */
#include "message_fixture.h"
#include "models/message.h"
#include "record_json.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The top-level keys in the order toJson writes them. The fixture is checked against the same
// list, so a new Message field has to be added here and there together.
const std::vector<std::string> kMessageKeys = {"projectId", "clientMsgID", "serverMsgID", "createTime", "sendTime",
    "sendID", "recvID", "msgFrom", "contentType", "senderPlatformID", "senderNickname", "senderFaceUrl", "groupID",
    "localEx", "seq", "isRead", "hasReadTime", "status", "offlinePush", "attachedInfo", "ex", "exMap", "sessionType",
    "pictureElem", "soundElem", "videoElem", "fileElem", "atTextElem", "locationElem", "customElem", "quoteElem",
    "mergeElem", "notificationElem", "faceElem", "attachedInfoElem", "isExternalExtensions", "isReact", "textElem",
    "cardElem", "advancedTextElem", "typingElem"};

TEST(Message, EmptyObjectWritesAll41KeysNullButAnEmptyExMap)
{
    const Message message = Message::fromJson(Json::object());
    EXPECT_FALSE(message.clientMsgID);
    // exMap is the one field without an absent state: a missing key gives an empty object, which
    // is written as {} instead of null.
    EXPECT_TRUE(message.exMap.is_object() && message.exMap.empty());

    const Json written = message.toJson();
    // Asserted first, since the loop below checks just the keys it finds and would pass over a
    // missing one.
    ASSERT_EQ(keysOf(written), kMessageKeys);
    for (const auto& item : written.items()) {
        if (item.key() == "exMap")
            EXPECT_EQ(item.value().dump(), "{}");
        else
            EXPECT_TRUE(item.value().is_null()) << item.key();
    }
}

TEST(Message, FullMessageSurvivesDecodingAndEncodingUnchanged)
{
    const Json full = fullMessageJson();
    // Checks the fixture before the decoder, so a key forgotten there is not mistaken for an
    // encoding failure.
    ASSERT_EQ(keysOf(full), kMessageKeys);
    const Message message = Message::fromJson(full);
    EXPECT_EQ(message.toJson().dump(), full.dump());

    EXPECT_EQ(message.contentType, MessageType::text);
    EXPECT_EQ(message.senderNickname, QStringLiteral("张三"));
    EXPECT_EQ(message.locationElem->longitude, 120.5);
    EXPECT_EQ(message.pictureElem->bigPicture->url, QStringLiteral("https://x.cn/b"));
    // The lines after this one follow the quoted message without checking, so the test has to stop
    // here if it is absent.
    ASSERT_TRUE(message.quoteElem->quoteMessage);
    EXPECT_EQ(message.quoteElem->quoteMessage->quoteElem->quoteMessage->textElem->content, QStringLiteral("原文"));
    ASSERT_EQ(message.mergeElem->multiMessage->size(), 2);
    EXPECT_EQ(message.mergeElem->multiMessage->at(1).seq, 2);
    // message is const, so this lookup cannot add the key and relies on "n" being in the fixture.
    EXPECT_EQ(message.exMap["n"].dump(), "1.5");

    // A copy is deep: changing the copy's quoted message leaves the original alone.
    Message copy = message;
    copy.quoteElem->quoteMessage->clientMsgID = QStringLiteral("changed");
    EXPECT_EQ(message.quoteElem->quoteMessage->clientMsgID, QStringLiteral("q1"));
}

TEST(Message, HasReadTimeFallsBackToTheAttachedInfo)
{
    const Message fallback = Message::fromJson(json(R"({"attachedInfoElem": {"hasReadTime": 5}})"));
    EXPECT_EQ(fallback.hasReadTime, 5);
    // The borrowed time is stored in the message's own field, so it is also written at the top
    // level and a later reading no longer needs the fallback.
    EXPECT_EQ(fallback.toJson()["hasReadTime"], 5);

    // With both present the message's own 7 wins over the 5 in the attached info.
    const Message own = Message::fromJson(json(R"({"hasReadTime": 7, "attachedInfoElem": {"hasReadTime": 5}})"));
    EXPECT_EQ(own.hasReadTime, 7);
    // A null counts as missing and starts the fallback, which finds nothing here either, so the
    // field stays absent.
    EXPECT_FALSE(Message::fromJson(json(R"({"hasReadTime": null, "attachedInfoElem": {}})")).hasReadTime);
}

TEST(Message, TypingSignalKeepsItsTips)
{
    const Message typing = Message::fromJson(json(R"({"contentType": 113, "typingElem": {"msgTips": "yes"}})"));
    EXPECT_EQ(typing.contentType, MessageType::typing);
    EXPECT_EQ(typing.typingElem->msgTips, QStringLiteral("yes"));
}

TEST(QuoteElem, DropsAQuotedMessageThatIsNotAnObject)
{
    // The quoted message is dropped without failing the element, so the reply text survives. Just
    // the outer shape is forgiven: an object with a bad field inside still fails, as the quoteElem
    // row of the strictness table shows.
    for (const char* quoted : {R"("text")", "[]", "1", "null"}) {
        // The two closing braces end quoteElem and the message around it.
        const Json input = json(std::string(R"({"quoteElem": {"text": "回复", "quoteMessage": )") + quoted + "}}");
        const Message message = Message::fromJson(input);
        ASSERT_TRUE(message.quoteElem) << quoted;
        EXPECT_EQ(message.quoteElem->text, QStringLiteral("回复"));
        EXPECT_FALSE(message.quoteElem->quoteMessage) << quoted;
        EXPECT_TRUE(message.toJson()["quoteElem"]["quoteMessage"].is_null());
    }
}

TEST(AtTextElem, ReadsNumericIdsAsTextAndIgnoresListsOfTheWrongKind)
{
    // Numeric ids become texts: 1 is read as "1" and also written back as "1", so this element
    // does not return its input unchanged. A user list that is no array is ignored instead of
    // failing the message.
    const AtTextElem mixed = AtTextElem::fromJson(json(R"({"atUserList": [1, "u2"], "atUsersInfo": "x"})"));
    EXPECT_EQ(mixed.atUserList, QStringList({"1", "u2"}));
    EXPECT_FALSE(mixed.atUsersInfo);
    EXPECT_EQ(mixed.toJson().dump(),
        R"({"text":null,"atUserList":["1","u2"],"isAtSelf":null,"atUsersInfo":null,"quoteMessage":null})");

    EXPECT_FALSE(AtTextElem::fromJson(json(R"({"atUserList": "u1"})")).atUserList);
}

TEST(MergeElem, IgnoresListsOfTheWrongKind)
{
    // Both lists have the wrong outer shape and are read as absent, while the title beside them is
    // kept.
    const MergeElem merge = MergeElem::fromJson(json(R"({"title": "t", "abstractList": "a", "multiMessage": {}})"));
    EXPECT_EQ(merge.title, QStringLiteral("t"));
    EXPECT_FALSE(merge.abstractList);
    EXPECT_FALSE(merge.multiMessage);
    // A summary list holding anything but texts is dropped at reading instead of failing later.
    EXPECT_FALSE(MergeElem::fromJson(json(R"({"abstractList": ["a", 1]})")).abstractList);

    // Empty lists are present values and are written as [], apart from the null of an absent list.
    const MergeElem empty = MergeElem::fromJson(json(R"({"abstractList": [], "multiMessage": []})"));
    EXPECT_EQ(empty.toJson().dump(), R"({"title":null,"abstractList":[],"multiMessage":[]})");
}

// input is a whole message, and path is what failurePath must report for it, or "no error" for
// input that is accepted.
struct MessageFailureCase {
    const char* input;
    const char* path;
};

class MessageStrictness : public ::testing::TestWithParam<MessageFailureCase> { };

TEST_P(MessageStrictness, WrongTypesFailTheWholeReading)
{
    EXPECT_EQ(failurePath<Message>(json(GetParam().input)), GetParam().path) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Table, MessageStrictness,
    ::testing::Values(MessageFailureCase{R"({"contentType": 101.0})", "contentType"},
        MessageFailureCase{R"({"contentType": "101"})", "contentType"},
        MessageFailureCase{R"({"contentType": null})", "no error"},
        MessageFailureCase{R"({"sendTime": 1.7e12})", "sendTime"},
        MessageFailureCase{R"({"clientMsgID": 12})", "clientMsgID"},
        MessageFailureCase{R"({"isRead": "true"})", "isRead"}, MessageFailureCase{R"({"isReact": 1})", "isReact"},
        MessageFailureCase{R"({"offlinePush": []})", "offlinePush"},
        MessageFailureCase{R"({"offlinePush": {"iOSBadgeCount": 1}})", "offlinePush.iOSBadgeCount"},
        MessageFailureCase{R"({"exMap": []})", "exMap"}, MessageFailureCase{R"({"exMap": "{}"})", "exMap"},
        MessageFailureCase{R"({"textElem": "hi"})", "textElem"},
        MessageFailureCase{R"({"textElem": {"content": 1}})", "textElem.content"},
        MessageFailureCase{R"({"fileElem": {"fileSize": 1024.5}})", "fileElem.fileSize"},
        MessageFailureCase{R"({"atTextElem": {"quoteMessage": "text"}})", "atTextElem.quoteMessage"},
        MessageFailureCase{R"({"atTextElem": {"atUsersInfo": [1]}})", "atTextElem.atUsersInfo[0]"},
        MessageFailureCase{R"({"mergeElem": {"multiMessage": [{}, 1]}})", "mergeElem.multiMessage[1]"},
        MessageFailureCase{R"({"quoteElem": {"quoteMessage": {"seq": "1"}}})", "quoteElem.quoteMessage.seq"},
        MessageFailureCase{R"({"mergeElem": {"multiMessage": [{"quoteElem": {"quoteMessage": {"status": 2.5}}}]}})",
            "mergeElem.multiMessage[0].quoteElem.quoteMessage.status"}));

TEST(Message, EqualityAndHashGoByClientMsgID)
{
    Message a = Message::fromJson(json(R"({"clientMsgID": "c1", "seq": 1})"));
    // Same id as a but other contents, so it shows that seq and contentType take no part in
    // equality or in the hash.
    Message b = Message::fromJson(json(R"({"clientMsgID": "c1", "seq": 2, "contentType": 101})"));
    const Message other = Message::fromJson(json(R"({"clientMsgID": "c2"})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a == other);
    // Two messages without an id are the same message, whatever else they carry.
    EXPECT_EQ(Message::fromJson(json(R"({"seq": 1})")), Message::fromJson(json(R"({"seq": 2, "contentType": 101})")));
    // Equal messages must have equal hashes for QSet to work, and that includes messages without
    // an id.
    EXPECT_EQ(qHash(Message()), qHash(Message::fromJson(json(R"({"seq": 3})"))));
    EXPECT_FALSE(Message() == a);

    QList<Message> shown = {a, other};
    // removeAll compares with operator==, so passing b removes a, although their contents differ.
    shown.removeAll(b);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().clientMsgID, QStringLiteral("c2"));
    // a and b fall together in the set, leaving one entry for c1 and one for c2.
    EXPECT_EQ((QSet<Message>{a, b, other}).size(), 2);
}

TEST(MessageUpdate, IgnoresAnotherMessage)
{
    Message shown = Message::fromJson(fullMessageJson());
    const Json before = shown.toJson();
    // The ids differ, so not even the status may change; comparing the whole encoded text would
    // reveal a change in any written field.
    shown.update(Message::fromJson(json(R"({"clientMsgID": "other", "status": 3})")));
    EXPECT_EQ(shown.toJson().dump(), before.dump());
}

TEST(MessageUpdate, TakesOverALaterCopyButKeepsTheLocalFields)
{
    Message shown = Message::fromJson(fullMessageJson());
    shown.exMap["showTime"] = true;
    // The id has to match the shown message's, or update() would do nothing. The copy carries its
    // own values for the three local fields, to show that these are ignored, and leaves out seq,
    // the picture and the quote.
    const Message sent = Message::fromJson(json(R"({"clientMsgID": "c1", "serverMsgID": "s9", "status": 2,
        "localEx": "server", "isReact": false, "isExternalExtensions": true, "textElem": {"content": "hello"}})"));
    shown.update(sent);

    EXPECT_EQ(shown.serverMsgID, QStringLiteral("s9"));
    EXPECT_EQ(shown.status, MessageStatus::succeeded);
    // localEx, isReact and isExternalExtensions keep the values of the fixture: "le", true and
    // false.
    EXPECT_EQ(shown.localEx, QStringLiteral("le"));
    EXPECT_EQ(shown.isReact, true);
    EXPECT_EQ(shown.isExternalExtensions, false);
    EXPECT_EQ(shown.exMap.dump(), "{}") << "the copy's exMap replaces the shown one";
    // A field absent from the copy is cleared, not kept. A caller must therefore pass a complete
    // message to update(), not just the changed fields.
    EXPECT_FALSE(shown.seq);
    EXPECT_FALSE(shown.pictureElem);
    EXPECT_FALSE(shown.quoteElem);
    EXPECT_EQ(shown.textElem->content, QStringLiteral("hello"));
}

TEST(MessageUpdate, CopiesBetweenTwoMessagesWithoutIds)
{
    // Neither message has an id, which makes them equal, so the update goes ahead.
    Message shown;
    shown.update(Message::fromJson(json(R"({"seq": 4})")));
    EXPECT_EQ(shown.seq, 4);
}

// A chain of `depth` messages, each quoting the next.
Json quoteChain(int depth)
{
    // The chain is built from the inside out, starting with its last message, so a depth of 1
    // gives that message alone.
    Json message = json(R"({"clientMsgID": "last"})");
    // Wraps the message depth - 1 times: depth 3 gives two quoteElem layers around "last". The
    // doubled braces make one-key objects; a single pair around the key and value would make a
    // two-item array.
    for (int i = 1; i < depth; ++i)
        message = Json{{"quoteElem", {{"quoteMessage", std::move(message)}}}};
    return message;
}

TEST(Message, RefusesNestingDeeperThanTheLimit)
{
    const Message deepest = Message::fromJson(quoteChain(Message::kMaxNesting));
    const Message* inner = &deepest;
    // The outermost message counts as the first level, to match quoteChain and kMaxNesting.
    int depth = 1;
    while (inner->quoteElem && inner->quoteElem->quoteMessage) {
        // inner points into deepest, which owns the whole chain and must outlive the walk.
        inner = &*inner->quoteElem->quoteMessage;
        ++depth;
    }
    // Counting the levels shows that nothing was cut off at the limit, which a successful decoding
    // alone would not prove.
    EXPECT_EQ(depth, Message::kMaxNesting);
    EXPECT_EQ(inner->clientMsgID, QStringLiteral("last"));

    // One level more throws instead of dropping the innermost message, so the lenient reading of
    // quoteMessage does not hide excessive nesting.
    EXPECT_THROW(Message::fromJson(quoteChain(Message::kMaxNesting + 1)), JsonReadError);
    // The failed reading leaves no trace: a chain at the limit still decodes.
    EXPECT_NO_THROW(Message::fromJson(quoteChain(Message::kMaxNesting)));
}

} // namespace
