/*
 * Converts whole messages to and from JSON, along with the elements that can hold further
 * messages, and merges a later copy of a message into an earlier one. Decoding is recursive:
 * Message::fromJson decodes its elements, and the quote, merge and mention elements call back into
 * it for the messages they hold. A counter for each thread bounds that recursion, held by a guard
 * that lives as long as one message is being decoded. Equality, update and qHash all rest on
 * clientMsgID, so they have to change together.
 */
#include "models/message.h"

#include <QHash>

namespace {

// Separate for each thread, so decodes running side by side do not add to one another's depth. It
// is back at 0 once the outermost message is decoded or has failed.
thread_local int t_messageDepth = 0;

// Counts the messages being decoded on this thread, one inside the other.
class NestingGuard {
public:
    // Depth 64 passes; a 65th level raises the counter to 65 and throws.
    NestingGuard()
    {
        if (++t_messageDepth > Message::kMaxNesting) {
            // A constructor that throws gets no destructor call, so the count is taken back by
            // hand: 65 returns to 64, and the 64 outer guards then bring it to 0 as the stack
            // unwinds. Without this line each rejected input would leave the thread one level
            // short for good.
            --t_messageDepth;
            throw JsonReadError("", "消息嵌套层数超过 " + std::to_string(Message::kMaxNesting));
        }
    }
    ~NestingGuard() { --t_messageDepth; }
    // A copy would run the destructor a second time for one increment and push the count too low.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

OfflinePushInfo OfflinePushInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .title = in.text("title"),
        .desc = in.text("desc"),
        .ex = in.text("ex"),
        .iOSPushSound = in.text("iOSPushSound"),
        .iOSBadgeCount = in.flag("iOSBadgeCount"),
    };
}

Json OfflinePushInfo::toJson() const
{
    return JsonFieldWriter()
        .put("title", title)
        .put("desc", desc)
        .put("ex", ex)
        .put("iOSPushSound", iOSPushSound)
        .put("iOSBadgeCount", iOSBadgeCount)
        .take();
}

QuoteElem QuoteElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Uses recordIfObject, so a quote that arrives as, say, plain text leaves quoteMessage empty
    // and the reply text is kept. An object is decoded as a full Message and counts one level
    // deeper.
    return {.text = in.text("text"), .quoteMessage = in.recordIfObject<Message>("quoteMessage")};
}

Json QuoteElem::toJson() const
{
    return JsonFieldWriter().put("text", text).putRecord("quoteMessage", quoteMessage).take();
}

MergeElem MergeElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The forwarded messages are siblings: each leaves its guard before the next is decoded, so a
    // hundred of them in one list add one level, not a hundred.
    return {
        .title = in.text("title"),
        .abstractList = in.textsIfArray("abstractList"),
        .multiMessage = in.recordsIfArray<Message>("multiMessage"),
    };
}

Json MergeElem::toJson() const
{
    return JsonFieldWriter()
        .put("title", title)
        .put("abstractList", abstractList)
        .putRecords("multiMessage", multiMessage)
        .take();
}

AtTextElem AtTextElem::fromJson(const Json& json)
{
    // The ids use textFormsIfArray because they may come as numbers: 1001 becomes the text "1001".
    // The quote is read with record, not with the recordIfObject of QuoteElem, so a value of the
    // wrong type is not simply dropped here.
    const JsonFieldReader in(json);
    return {
        .text = in.text("text"),
        .atUserList = in.textFormsIfArray("atUserList"),
        .isAtSelf = in.flag("isAtSelf"),
        .atUsersInfo = in.recordsIfArray<AtUserInfo>("atUsersInfo"),
        .quoteMessage = in.record<Message>("quoteMessage"),
    };
}

Json AtTextElem::toJson() const
{
    return JsonFieldWriter()
        .put("text", text)
        .put("atUserList", atUserList)
        .put("isAtSelf", isAtSelf)
        .putRecords("atUsersInfo", atUsersInfo)
        .putRecord("quoteMessage", quoteMessage)
        .take();
}

Message Message::fromJson(const Json& json)
{
    // Must come before any field is read, since the elements below may decode further messages. It
    // stays alive until the function returns or throws.
    const NestingGuard guard;
    const JsonFieldReader in(json);
    // Held in a local instead of returned at once, because hasReadTime may still be filled in from
    // a decoded element.
    Message message{
        .projectId = in.text("projectId"),
        .clientMsgID = in.text("clientMsgID"),
        .serverMsgID = in.text("serverMsgID"),
        .createTime = in.integer("createTime"),
        .sendTime = in.integer("sendTime"),
        .sessionType = in.integer("sessionType"),
        .sendID = in.text("sendID"),
        .recvID = in.text("recvID"),
        .msgFrom = in.integer("msgFrom"),
        .contentType = in.integer("contentType"),
        .senderPlatformID = in.integer("senderPlatformID"),
        .senderNickname = in.text("senderNickname"),
        .senderFaceUrl = in.text("senderFaceUrl"),
        .groupID = in.text("groupID"),
        .localEx = in.text("localEx"),
        .seq = in.integer("seq"),
        .isRead = in.flag("isRead"),
        .hasReadTime = in.integer("hasReadTime"),
        .status = in.integer("status"),
        .isReact = in.flag("isReact"),
        .isExternalExtensions = in.flag("isExternalExtensions"),
        .offlinePush = in.record<OfflinePushInfo>("offlinePush"),
        .attachedInfo = in.text("attachedInfo"),
        .ex = in.text("ex"),
        .exMap = in.object("exMap").value_or(Json::object()),
        .pictureElem = in.record<PictureElem>("pictureElem"),
        .soundElem = in.record<SoundElem>("soundElem"),
        .videoElem = in.record<VideoElem>("videoElem"),
        .fileElem = in.record<FileElem>("fileElem"),
        .atTextElem = in.record<AtTextElem>("atTextElem"),
        .locationElem = in.record<LocationElem>("locationElem"),
        .customElem = in.record<CustomElem>("customElem"),
        .quoteElem = in.record<QuoteElem>("quoteElem"),
        .mergeElem = in.record<MergeElem>("mergeElem"),
        .notificationElem = in.record<NotificationElem>("notificationElem"),
        .faceElem = in.record<FaceElem>("faceElem"),
        .attachedInfoElem = in.record<AttachedInfoElem>("attachedInfoElem"),
        .textElem = in.record<TextElem>("textElem"),
        .cardElem = in.record<CardElem>("cardElem"),
        .advancedTextElem = in.record<AdvancedTextElem>("advancedTextElem"),
        .typingElem = in.record<TypingElem>("typingElem"),
    };
    // The message's own hasReadTime wins, even when it is 0, since the test is for presence. If it
    // is absent and attachedInfoElem holds 1500, the message gets 1500; if both are absent it
    // stays absent.
    if (!message.hasReadTime && message.attachedInfoElem)
        message.hasReadTime = message.attachedInfoElem->hasReadTime;
    return message;
}

Json Message::toJson() const
{
    // sessionType, isExternalExtensions and isReact stand elsewhere than in the struct, which does
    // not affect reading by key. exMap goes through putJson because it is already JSON and holds
    // an object even when nothing was decoded.
    return JsonFieldWriter()
        .put("projectId", projectId)
        .put("clientMsgID", clientMsgID)
        .put("serverMsgID", serverMsgID)
        .put("createTime", createTime)
        .put("sendTime", sendTime)
        .put("sendID", sendID)
        .put("recvID", recvID)
        .put("msgFrom", msgFrom)
        .put("contentType", contentType)
        .put("senderPlatformID", senderPlatformID)
        .put("senderNickname", senderNickname)
        .put("senderFaceUrl", senderFaceUrl)
        .put("groupID", groupID)
        .put("localEx", localEx)
        .put("seq", seq)
        .put("isRead", isRead)
        .put("hasReadTime", hasReadTime)
        .put("status", status)
        .putRecord("offlinePush", offlinePush)
        .put("attachedInfo", attachedInfo)
        .put("ex", ex)
        .putJson("exMap", exMap)
        .put("sessionType", sessionType)
        .putRecord("pictureElem", pictureElem)
        .putRecord("soundElem", soundElem)
        .putRecord("videoElem", videoElem)
        .putRecord("fileElem", fileElem)
        .putRecord("atTextElem", atTextElem)
        .putRecord("locationElem", locationElem)
        .putRecord("customElem", customElem)
        .putRecord("quoteElem", quoteElem)
        .putRecord("mergeElem", mergeElem)
        .putRecord("notificationElem", notificationElem)
        .putRecord("faceElem", faceElem)
        .putRecord("attachedInfoElem", attachedInfoElem)
        .put("isExternalExtensions", isExternalExtensions)
        .put("isReact", isReact)
        .putRecord("textElem", textElem)
        .putRecord("cardElem", cardElem)
        .putRecord("advancedTextElem", advancedTextElem)
        .putRecord("typingElem", typingElem)
        .take();
}

void Message::update(const Message& other)
{
    // Leaves early for a different message, and for the same object, where there is nothing to
    // take over.
    if (this == &other || !(*this == other))
        return;
    // Works on a copy so that this message is untouched until the final move, even if copying
    // throws. It also allows other to be a message nested inside this one.
    Message later = other;
    // These three values are kept from this message; the rest is replaced, absent fields included.
    // With status 1 and localEx "a" here, and status 2 and no localEx in other, the result is
    // status 2 and localEx "a".
    later.localEx = localEx;
    later.isReact = isReact;
    later.isExternalExtensions = isExternalExtensions;
    *this = std::move(later);
}

size_t qHash(const Message& message, size_t seed)
{
    // Hashes only the id that operator== compares, as hash containers need. An absent id hashes as
    // a default QString, so two messages without ids, which compare equal, also hash alike.
    return qHash(message.clientMsgID.value_or(QString()), seed);
}
