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

// Stores a sent or received message for `owner` and updates the owner's conversation; emits
// "OnNewConversation" or "OnConversationChanged". The message gets its conversation's next seq.
json storeMessage(Core& core, const std::string& owner, json message, bool incoming);

json conversationJson(Store& store, const std::string& owner, const std::string& conversationID);
int64_t totalUnread(Store& store, const std::string& owner);

} // namespace velmora_core
