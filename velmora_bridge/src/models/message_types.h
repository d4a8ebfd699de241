// The codes of Message.contentType, Message.sessionType and Message.status that the application
// switches on. The IM core assigns content types; every content type from 1000 up is a notice.
#pragma once

#include <QtGlobal>

namespace MessageType {
inline constexpr qint64 text = 101;
inline constexpr qint64 picture = 102;
inline constexpr qint64 voice = 103;
inline constexpr qint64 video = 104;
inline constexpr qint64 file = 105;
inline constexpr qint64 atText = 106;
inline constexpr qint64 merger = 107;
inline constexpr qint64 card = 108;
inline constexpr qint64 location = 109;
inline constexpr qint64 custom = 110;
inline constexpr qint64 typing = 113;
inline constexpr qint64 quote = 114;
inline constexpr qint64 face = 115;

inline constexpr qint64 noticeBegin = 1000;
inline constexpr qint64 friendAddedNotification = 1201;
inline constexpr qint64 oaNotification = 1400;
inline constexpr qint64 groupCreatedNotification = 1501;
inline constexpr qint64 groupInfoSetNotification = 1502;
inline constexpr qint64 memberQuitNotification = 1504;
inline constexpr qint64 groupOwnerTransferredNotification = 1507;
inline constexpr qint64 memberKickedNotification = 1508;
inline constexpr qint64 memberInvitedNotification = 1509;
inline constexpr qint64 memberEnterNotification = 1510;
inline constexpr qint64 dismissGroupNotification = 1511;
inline constexpr qint64 groupMemberMutedNotification = 1512;
inline constexpr qint64 groupMemberCancelMutedNotification = 1513;
inline constexpr qint64 groupMutedNotification = 1514;
inline constexpr qint64 groupCancelMutedNotification = 1515;
inline constexpr qint64 groupMemberInfoChangedNotification = 1516;
// A group notice that the chat list does not show as a hint line.
inline constexpr qint64 groupHiddenNotification = 1519;
inline constexpr qint64 groupInfoSetNameNotification = 1520;
inline constexpr qint64 burnAfterReadingNotification = 1701;
inline constexpr qint64 revokedNotification = 2101;
} // namespace MessageType

namespace SessionType {
// The application treats every value but `single` as a group chat and opens groups with `group`.
inline constexpr qint64 single = 1;
inline constexpr qint64 group = 3;
} // namespace SessionType

namespace MessageStatus {
inline constexpr qint64 sending = 1;
inline constexpr qint64 succeeded = 2;
inline constexpr qint64 failed = 3;
} // namespace MessageStatus
