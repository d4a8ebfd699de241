/*
 * Maps a history page to and from JSON; both directions use the same five keys and must change
 * together.
 */
#include "models/advanced_message.h"

AdvancedMessage AdvancedMessage::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Designated initializers must follow the declaration order of the members.
    return {
        .messageList = in.records<Message>("messageList"),
        .isEnd = in.flag("isEnd"),
        .errCode = in.integer("errCode"),
        .errMsg = in.text("errMsg"),
        .lastMinSeq = in.integer("lastMinSeq"),
    };
}

Json AdvancedMessage::toJson() const
{
    return JsonFieldWriter()
        .putRecords("messageList", messageList)
        .put("isEnd", isEnd)
        .put("errCode", errCode)
        .put("errMsg", errMsg)
        .put("lastMinSeq", lastMinSeq)
        .take();
}
