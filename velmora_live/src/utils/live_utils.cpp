/*
 * Pure calculations and comparisons for the call pages, which keep no state between calls;
 * isSameRoom also writes a log line.
 */
#include "utils/live_utils.h"

#include "utils/im_logger.h"

bool LiveUtils::isSameRoom(const CallEvent& event, const std::optional<QString>& roomID, const QString& peerID)
{
    const std::optional<QString>& eventRoom = event.data.invitation.roomID;
    velmora_common::Logger::print(QStringLiteral("%1--当前房间：%2--信令来自：%3--发送者：%4")
                                      .arg(callStateText(event.state), roomID.value_or(QStringLiteral("null")),
                                          eventRoom.value_or(QStringLiteral("null")), event.senderID));
    // Two empty optionals compare equal, so the current room id must be present and non-empty
    // before the comparison counts.
    return !peerID.isEmpty() && event.senderID == peerID && roomID && !roomID->isEmpty() && eventRoom == roomID;
}

QPointF LiveUtils::moveAlign(QPointF position, QSizeF size)
{
    const qreal halfWidth = size.width() / 2;
    const qreal halfHeight = size.height() / 2;
    // A window without area would divide by zero; it yields the centre, (0, 0).
    if (halfWidth <= 0 || halfHeight <= 0)
        return {};
    // In a 400x200 window the point (300, 50) becomes (0.5, -0.5).
    return {(position.x() - halfWidth) / halfWidth, (position.y() - halfHeight) / halfHeight};
}

QPointF LiveUtils::alignedTopLeft(QPointF align, QSizeF child, const QRectF& area)
{
    // Alignment is a share of the free space: at 0.5, a child 100 wide in an area 400 wide starts
    // 0.75 * 300 = 225 from the left.
    return {area.left() + (align.x() + 1) / 2 * (area.width() - child.width()),
        area.top() + (align.y() + 1) / 2 * (area.height() - child.height())};
}

QString LiveUtils::signalText(int code, const InvitationInfo& invitation)
{
    const Json message = {{"customType", code}, {"data", invitation.toJson()}};
    return QString::fromStdString(message.dump());
}

QString LiveUtils::displayName(const std::optional<UserInfo>& user)
{
    if (!user)
        return {};
    const QString remark = user->remark.value_or(QString());
    // Trimming only serves the blank test; a remark that is used keeps its outer spaces.
    return remark.trimmed().isEmpty() ? user->nickname.value_or(QString()) : remark;
}
