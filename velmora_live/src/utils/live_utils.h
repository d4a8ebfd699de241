// Helpers of the call pages: which signals belong to the open call, the small window's drag
// maths, the call signal's text and the peer's display name. Stateless.
#pragma once

#include "live_types.h"
#include "models/user_info.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class LiveUtils {
public:
    // Logs the event's state, the current room and the event's room and sender; true only when
    // the sender is `peerID` and the event's room id is non-empty and equals `roomID`.
    static bool isSameRoom(const CallEvent& event, const std::optional<QString>& roomID, const QString& peerID);

    // The small window's alignment for a pointer at `position` in a window of `size`: -1 and 1
    // are the window's edges, 0 its centre; not clamped.
    static QPointF moveAlign(QPointF position, QSizeF size);
    // Where a child of `child` size sits in `area` at alignment `align`.
    static QPointF alignedTopLeft(QPointF align, QSizeF child, const QRectF& area);

    // {"customType": code, "data": invitation}, compact, keys in this order.
    static QString signalText(int code, const InvitationInfo& invitation);

    // The remark when it is not blank, else the nickname; empty without a user.
    static QString displayName(const std::optional<UserInfo>& user);
};
