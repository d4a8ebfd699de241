/*
 * Converts the core's call invitations and the application's own ones to and from JSON. The two
 * families have nearly the same keys but differ in strictness: the core's invitation demands its
 * invitee list, the application's does not.
 */
#include "models/signaling_info.h"

VelmoraInvitationInfo VelmoraInvitationInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The invitee list is the one field read with a required call, so code that uses a decoded
    // invitation need not test it for absence, though it may still be empty.
    return {
        .inviterUserID = in.text("inviterUserID"),
        .inviteeUserIDList = in.requiredTexts("inviteeUserIDList"),
        .groupID = in.text("groupID"),
        .roomID = in.text("roomID"),
        .timeout = in.integer("timeout"),
        .initiateTime = in.integer("initiateTime"),
        .mediaType = in.text("mediaType"),
        .sessionType = in.integer("sessionType"),
        .platformID = in.integer("platformID"),
    };
}

Json VelmoraInvitationInfo::toJson() const
{
    // `put` is given optionals, so the plain list is wrapped in one first. The wrapper always
    // holds a value, even for an empty list.
    return JsonFieldWriter()
        .put("inviterUserID", inviterUserID)
        .put("inviteeUserIDList", std::optional(inviteeUserIDList))
        .put("groupID", groupID)
        .put("roomID", roomID)
        .put("timeout", timeout)
        .put("initiateTime", initiateTime)
        .put("mediaType", mediaType)
        .put("sessionType", sessionType)
        .put("platformID", platformID)
        .take();
}

// The invitation as a whole may be missing, but one that is present must satisfy its own decoder,
// including the required invitee list.
VelmoraSignalingInfo VelmoraSignalingInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .opUserID = in.text("opUserID"),
        .invitation = in.record<VelmoraInvitationInfo>("invitation"),
        .offlinePushInfo = in.record<OfflinePushInfo>("offlinePushInfo"),
    };
}

Json VelmoraSignalingInfo::toJson() const
{
    return JsonFieldWriter()
        .put("opUserID", opUserID)
        .putRecord("invitation", invitation)
        .putRecord("offlinePushInfo", offlinePushInfo)
        .take();
}

// Unlike the core's invitation, this one has no `initiateTime`, and its invitee list may be
// absent.
InvitationInfo InvitationInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .inviterUserID = in.text("inviterUserID"),
        .inviteeUserIDList = in.texts("inviteeUserIDList"),
        .groupID = in.text("groupID"),
        .roomID = in.text("roomID"),
        .timeout = in.integer("timeout"),
        .mediaType = in.text("mediaType"),
        .sessionType = in.integer("sessionType"),
        .platformID = in.integer("platformID"),
    };
}

Json InvitationInfo::toJson() const
{
    return JsonFieldWriter()
        .put("inviterUserID", inviterUserID)
        .put("inviteeUserIDList", inviteeUserIDList)
        .put("groupID", groupID)
        .put("roomID", roomID)
        .put("timeout", timeout)
        .put("mediaType", mediaType)
        .put("sessionType", sessionType)
        .put("platformID", platformID)
        .take();
}

// `invitation` is a plain member, so its object is written even when all its fields are absent.
// The push key is written from an empty Json, whatever the field holds.
Json SignalingInfo::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .putJson("invitation", invitation.toJson())
        .putJson("offlinePushInfo", Json())
        .take();
}
