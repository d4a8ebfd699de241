/*
 * Converts the smaller message elements to and from JSON: text and its entities, mentions, cards,
 * read information, faces, notices, custom data and typing signals. Each pair of methods uses the
 * same keys in both directions and keeps no state between calls. Most records are flat;
 * AdvancedTextElem holds a list of MessageEntity and AttachedInfoElem holds a GroupHasReadInfo, so
 * these two build on the conversion of the inner record.
 */
#include "models/message_elements.h"

TextElem TextElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {.content = in.text("content")};
}

Json TextElem::toJson() const
{
    return JsonFieldWriter().put("content", content).take();
}

MessageEntity MessageEntity::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // offset and length are kept exactly as read and are not compared with the text, which this
    // record does not hold. Code that cuts the text by them has to check the range first.
    return {
        .type = in.text("type"),
        .offset = in.integer("offset"),
        .length = in.integer("length"),
        .url = in.text("url"),
        .ex = in.text("ex"),
    };
}

Json MessageEntity::toJson() const
{
    return JsonFieldWriter()
        .put("type", type)
        .put("offset", offset)
        .put("length", length)
        .put("url", url)
        .put("ex", ex)
        .take();
}

AdvancedTextElem AdvancedTextElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The entities refer to the text beside them by offset and length, so the two belong together:
    // replacing the text alone would leave the entities pointing at the wrong places.
    return {
        .text = in.text("text"),
        .messageEntityList = in.records<MessageEntity>("messageEntityList"),
    };
}

Json AdvancedTextElem::toJson() const
{
    return JsonFieldWriter().put("text", text).putRecords("messageEntityList", messageEntityList).take();
}

AtUserInfo AtUserInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Both values are optional, so an entry may name a user without giving a groupNickname.
    return {.atUserID = in.text("atUserID"), .groupNickname = in.text("groupNickname")};
}

Json AtUserInfo::toJson() const
{
    return JsonFieldWriter().put("atUserID", atUserID).put("groupNickname", groupNickname).take();
}

// A card carries its own copy of the nickname and picture link, which does not follow later
// changes to the user.
CardElem CardElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .faceURL = in.text("faceURL"),
        .ex = in.text("ex"),
    };
}

Json CardElem::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("ex", ex)
        .take();
}

GroupHasReadInfo GroupHasReadInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // A missing count becomes 0 instead of staying absent, so readers can calculate without a
    // test. Input with only hasReadCount 3 gives 3 and 0, and toJson then writes unreadCount as 0;
    // the difference between missing and zero is lost.
    return {
        .hasReadCount = in.integer("hasReadCount").value_or(0),
        .unreadCount = in.integer("unreadCount").value_or(0),
    };
}

Json GroupHasReadInfo::toJson() const
{
    return JsonFieldWriter().put("hasReadCount", hasReadCount).put("unreadCount", unreadCount).take();
}

AttachedInfoElem AttachedInfoElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // hasReadTime is also used outside this record: Message::fromJson copies it into the message
    // when the message has none of its own. Renaming the key would end that fallback too.
    return {
        .groupHasReadInfo = in.record<GroupHasReadInfo>("groupHasReadInfo"),
        .isPrivateChat = in.flag("isPrivateChat"),
        .hasReadTime = in.integer("hasReadTime"),
        .burnDuration = in.integer("burnDuration"),
        .notSenderNotificationPush = in.flag("notSenderNotificationPush"),
    };
}

Json AttachedInfoElem::toJson() const
{
    return JsonFieldWriter()
        .putRecord("groupHasReadInfo", groupHasReadInfo)
        .put("isPrivateChat", isPrivateChat)
        .put("hasReadTime", hasReadTime)
        .put("burnDuration", burnDuration)
        .put("notSenderNotificationPush", notSenderNotificationPush)
        .take();
}

FaceElem FaceElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // A face may be given by its index, its data or both; neither is required here.
    return {.index = in.integer("index"), .data = in.text("data")};
}

Json FaceElem::toJson() const
{
    return JsonFieldWriter().put("index", index).put("data", data).take();
}

NotificationElem NotificationElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // detail is taken as text and not parsed, so code that needs structured content from it has to
    // decode that text itself.
    return {.detail = in.text("detail"), .defaultTips = in.text("defaultTips")};
}

Json NotificationElem::toJson() const
{
    return JsonFieldWriter().put("detail", detail).put("defaultTips", defaultTips).take();
}

CustomElem CustomElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // data and extension are likewise passed on as plain text, and their format is left to the
    // code that uses them.
    return {
        .data = in.text("data"),
        .extension = in.text("extension"),
        .description = in.text("description"),
    };
}

Json CustomElem::toJson() const
{
    return JsonFieldWriter().put("data", data).put("extension", extension).put("description", description).take();
}

TypingElem TypingElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // msgTips is the only value, and it may be absent, so the presence of the element itself does
    // not promise a text.
    return {.msgTips = in.text("msgTips")};
}

Json TypingElem::toJson() const
{
    return JsonFieldWriter().put("msgTips", msgTips).take();
}
