// Values every chat view shares: the widths that bound message content, the bubble's corner
// shape, the menu label style, the input bar's minimum height, the line layout of the chat's
// text views, and `MsgStreamEv`, the event by
// which a conversation page tells its rows about one message's send state or upload progress.
#pragma once

#include "res/styles.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <concepts>
#include <type_traits>

class QTextLayout;

namespace velmora_common {

// One event of a per-message stream: the message's clientMsgID and its value (a flag for send
// results, a whole percentage for upload progress, a real number for other progress).
template <typename T> struct MsgStreamEv {
    QString msgId;
    T value;

    // "MsgStreamEv{msgId: <id>, value: <value>}".
    QString toString() const
    {
        return QStringLiteral("MsgStreamEv{msgId: ") + msgId + QStringLiteral(", value: ") + valueText() + u'}';
    }

    friend bool operator==(const MsgStreamEv&, const MsgStreamEv&) = default;

private:
    QString valueText() const
    {
        if constexpr (std::is_same_v<T, bool>)
            return value ? QStringLiteral("true") : QStringLiteral("false");
        else if constexpr (std::is_floating_point_v<T>)
            return QString::number(value, 'g', 15);
        else if constexpr (std::is_integral_v<T>)
            return QString::number(value);
        else
            return QString(value);
    }
};

// The radii of a rectangle's four corners.
struct CornerRadii {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomLeft = 0;
    qreal bottomRight = 0;

    static CornerRadii all(qreal radius) { return {radius, radius, radius, radius}; }
    // The outline of `rect` with these corners (each radius capped at half the shorter side).
    QPainterPath path(const QRectF& rect) const;
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// The widest a text row, matched text, notification line or relationship hint may be: 247 w.
qreal maxWidth();
// The width of picture and video content: 120 w.
qreal pictureWidth();
// Every label of the long-press menu: white, 10 sp.
TextStyle menuTextStyle();
// The minimum height of the input bar and the hold-to-talk bar: 40 h, computed once at first use.
qreal kInputBoxMinHeight();
// A bubble's corners: 6 r, the corner next to the avatar square (top-right for an own message,
// top-left for someone else's).
CornerRadii borderRadius(bool isISend);
// Lays `layout` out in lines `width` wide, one under the other; the height they take.
qreal layOutLines(QTextLayout& layout, qreal width);

} // namespace velmora_common
