/*
 * Converts a conversation record from and to JSON. Reading is strict about the conversation's id
 * but tolerant about its last message, which may come in two forms and is left empty if it cannot
 * be decoded. Both directions cover the same keys, so a new field belongs in both.
 */
#include "models/conversation_info.h"

namespace {

// The last message given as an object or as its JSON text; anything that does not decode is
// dropped without error.
std::optional<Message> latestMessage(const Json* value)
{
    // No pointer means there was no value to read.
    if (!value)
        return std::nullopt;
    // A damaged last message must not cost the whole conversation, so a JsonReadError ends here;
    // other exception types still leave the function.
    try {
        if (value->is_object())
            return Message::fromJson(*value);
        if (value->is_string()) {
            // Text can parse and still be no message: "[1]" is valid JSON but not an object, so it
            // falls through to the empty result.
            const auto parsed = tryParseOutsideJson(value->get_ref<const Json::string_t&>());
            if (parsed && parsed->is_object())
                return Message::fromJson(*parsed);
        }
    } catch (const JsonReadError&) {
    }
    return std::nullopt;
}

} // namespace

ConversationInfo ConversationInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The initializers must keep the members' declaration order. A missing unreadCount becomes 0,
    // so it can be used as a number without a check, while the id goes through requiredText and
    // has no fallback.
    return {
        .conversationID = in.requiredText("conversationID"),
        .conversationType = in.integer("conversationType"),
        .userID = in.text("userID"),
        .groupID = in.text("groupID"),
        .showName = in.text("showName"),
        .faceURL = in.text("faceURL"),
        .recvMsgOpt = in.integer("recvMsgOpt"),
        .unreadCount = in.integer("unreadCount").value_or(0),
        .groupAtType = in.integer("groupAtType"),
        .latestMsg = latestMessage(in.value("latestMsg")),
        .latestMsgSendTime = in.integer("latestMsgSendTime"),
        .draftText = in.text("draftText"),
        .draftTextTime = in.integer("draftTextTime"),
        .isPinned = in.flag("isPinned"),
        .isPrivateChat = in.flag("isPrivateChat"),
        .burnDuration = in.integer("burnDuration"),
        .ext = in.text("ext"),
        .ex = in.text("ex"),
        .isNotInGroup = in.flag("isNotInGroup"),
    };
}

Json ConversationInfo::toJson() const
{
    // The last message is written as a record whichever form it was read from; one dropped while
    // reading is not restored here.
    return JsonFieldWriter()
        .put("conversationID", conversationID)
        .put("conversationType", conversationType)
        .put("userID", userID)
        .put("groupID", groupID)
        .put("showName", showName)
        .put("faceURL", faceURL)
        .put("recvMsgOpt", recvMsgOpt)
        .put("unreadCount", unreadCount)
        .putRecord("latestMsg", latestMsg)
        .put("latestMsgSendTime", latestMsgSendTime)
        .put("draftText", draftText)
        .put("draftTextTime", draftTextTime)
        .put("isPinned", isPinned)
        .put("isPrivateChat", isPrivateChat)
        .put("burnDuration", burnDuration)
        .put("isNotInGroup", isNotInGroup)
        .put("groupAtType", groupAtType)
        .put("ex", ex)
        .put("ext", ext)
        .take();
}
