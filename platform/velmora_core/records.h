// The JSON the stand-in core reports for its rows (users, conversations, messages) and the
// bookkeeping that several operations share.
#pragma once

#include "core.h"

namespace velmora_core {

enum SessionType : int32_t { kSingleChat = 1, kGroupChat = 3 };

// "si_<a>_<b>" (ids sorted; "_p_<project>" appended for a project's chat) or "sg_<group>".
std::string conversationIdFor(
    const std::string& selfID, int64_t sessionType, const std::string& sourceID, const std::string& projectID);

// Inserts a user with default profile values when it is not known yet.
void ensureUser(Store& store, const std::string& userID);
json userJson(Store& store, const std::string& userID);

// A new message as the Create functions make it, sent by `sender`.
json createMessage(const SelfInfo& sender, int contentType, const char* elementKey, json element);

// Stores a sent or received message for `owner` and updates the owner's conversation (an
// incoming one adds to its unread count); when the owner is signed in, emits
// "OnNewConversation" or "OnConversationChanged". The message gets its conversation's next seq.
json storeMessage(Core& core, const std::string& owner, json message, bool incoming);

// Stores a message (sendID, sessionType and recvID or groupID set) for its sender and, unread,
// for each receiver (the user, or the group's other members); yields the copy of `owner`.
json deliverMessage(Core& core, const json& message, const std::string& owner);

// Replaces every stored copy of `original` by a revoke notice (2101) and tells the signed-in
// user when another user revoked it ("OnNewRecvMessageRevoked").
void revokeEverywhere(Core& core, const json& original, const SelfInfo& revoker);

// Makes the conversation's newest stored message its last message again, after one changed or
// went; tells the signed-in owner.
void refreshLatestMessage(Core& core, const std::string& owner, const std::string& conversationID);

// The signed-in user and `userID` become friends both ways ("OnFriendAdded").
void makeFriends(Core& core, const std::string& userID);
// The friend request from one user to another as the core reports it.
json friendApplicationJson(Store& store, const std::string& fromUserID, const std::string& toUserID);

// Creates or replaces the group (groupID, groupName, faceURL, ownerUserID, ex) with these
// members; tells the signed-in user, when one of them, "OnJoinedGroupAdded".
void saveGroup(Core& core, const json& group, const std::vector<std::string>& memberIDs);

// The ids of a group's members.
std::vector<std::string> groupMemberIds(Store& store, const std::string& groupID);

// The conversation a stored message of `owner` belongs to.
std::string conversationOf(const std::string& owner, const json& message);

// How the user `userID` answers call invitations (a custom message whose data has "customType"
// 200): `code` 201 or 202 after `delayMs`, or 0 for never. Kept in the store.
void setCallAnswer(Core& core, const std::string& userID, int64_t code, int64_t delayMs);
// After a sent message: when it is a call invitation to a user who answers calls, that user's
// answer (the same invitation under the answer's code) arrives after the user's delay.
void answerCallLater(Core& core, const json& message);
// The user `userID` answers each text sent to it with `text` (same ex) after `delayMs`; an empty
// text stops the replies. Kept in the store.
void setChatReply(Core& core, const std::string& userID, const std::string& text, int64_t delayMs);
// After a sent message: when it is a text to a user who replies, that user's reply arrives later.
void replyLater(Core& core, const json& message);

json conversationJson(Store& store, const std::string& owner, const std::string& conversationID);
int64_t totalUnread(Store& store, const std::string& owner);

} // namespace velmora_core
