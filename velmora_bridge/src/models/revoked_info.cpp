/*
 * Converts a revocation record to and from JSON, field by field and under the same nine keys in
 * both directions.
 */
#include "models/revoked_info.h"

// Two people appear here: the revoker and the sender of the revoked message. They are separate
// fields because they can differ, and each may be absent without the decoding failing.
RevokedInfo RevokedInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .revokerID = in.text("revokerID"),
        .revokerRole = in.integer("revokerRole"),
        .revokerNickname = in.text("revokerNickname"),
        .clientMsgID = in.text("clientMsgID"),
        .revokeTime = in.integer("revokeTime"),
        .sourceMessageSendTime = in.integer("sourceMessageSendTime"),
        .sourceMessageSendID = in.text("sourceMessageSendID"),
        .sourceMessageSenderNickname = in.text("sourceMessageSenderNickname"),
        .sessionType = in.integer("sessionType"),
    };
}

// A key renamed here must be renamed in fromJson too, or stored details lose that field.
Json RevokedInfo::toJson() const
{
    return JsonFieldWriter()
        .put("revokerID", revokerID)
        .put("revokerRole", revokerRole)
        .put("revokerNickname", revokerNickname)
        .put("clientMsgID", clientMsgID)
        .put("revokeTime", revokeTime)
        .put("sourceMessageSendTime", sourceMessageSendTime)
        .put("sourceMessageSendID", sourceMessageSendID)
        .put("sourceMessageSenderNickname", sourceMessageSenderNickname)
        .put("sessionType", sessionType)
        .take();
}
