// The "customType" codes of IM custom messages besides the call signals 200 to 204.
#pragma once

#include <QtGlobal>

namespace velmora_common::CustomMessageType {

inline constexpr qint64 call = 901; // a call record
inline constexpr qint64 emoji = 902; // a custom emoji
inline constexpr qint64 tagMessage = 903; // a notice with a text or a voice element
inline constexpr qint64 meeting = 905; // a meeting message
inline constexpr qint64 blockedByFriend = 910; // the peer refused the message
inline constexpr qint64 deletedByFriend = 911; // the peer removed the sender from friends
inline constexpr qint64 removedFromGroup = 912; // the sender was removed from the group
inline constexpr qint64 groupDisbanded = 913; // the group was disbanded

} // namespace velmora_common::CustomMessageType
