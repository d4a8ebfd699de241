/*
 * Checks, without creating a widget, how own and peer bubbles get their corner radii, how such
 * radii become a painter path, and how a stream event is written out as text.
 */
#include "widgets/chat/chat_values.h"

#include <gtest/gtest.h>

using velmora_common::borderRadius;
using velmora_common::CornerRadii;
using velmora_common::MsgStreamEv;

TEST(ChatValues, BubbleCornersAreSquareNextToTheAvatar)
{
    const CornerRadii own = borderRadius(true);
    EXPECT_EQ(own.topRight, 0);
    EXPECT_GT(own.topLeft, 0);
    EXPECT_EQ(own.topLeft, own.bottomLeft);
    EXPECT_EQ(own.topLeft, own.bottomRight);

    const CornerRadii peer = borderRadius(false);
    EXPECT_EQ(peer.topLeft, 0);
    EXPECT_GT(peer.topRight, 0);
    EXPECT_EQ(peer.topRight, peer.bottomLeft);
    EXPECT_EQ(peer.topRight, peer.bottomRight);
}

TEST(ChatValues, CornerPathKeepsSquareCornersSquare)
{
    const QRectF rect(0, 0, 40, 20);
    const QPainterPath path = borderRadius(true).path(rect);
    // The square top-right corner is filled up to its point; the rounded top-left one is not.
    EXPECT_TRUE(path.contains(QPointF(39.8, 0.2)));
    // A point 0.2 in from both sides lies outside the arc for every radius above about 0.7, so the
    // check does not depend on the exact bubble radius.
    EXPECT_FALSE(path.contains(QPointF(0.2, 0.2)));
    // Radii larger than half the shorter side are capped.
    EXPECT_EQ(CornerRadii::all(100).path(rect).boundingRect(), rect);
}

TEST(ChatValues, StreamEventTextForm)
{
    EXPECT_EQ(MsgStreamEv<bool>({QStringLiteral("m1"), true}).toString(),
        QStringLiteral("MsgStreamEv{msgId: m1, value: true}"));
    EXPECT_EQ(MsgStreamEv<bool>({QStringLiteral("m1"), false}).toString(),
        QStringLiteral("MsgStreamEv{msgId: m1, value: false}"));
    EXPECT_EQ(MsgStreamEv<int>({QStringLiteral("abc-2"), 57}).toString(),
        QStringLiteral("MsgStreamEv{msgId: abc-2, value: 57}"));
    // A null id prints as nothing, and the double keeps its short form without padding zeros.
    EXPECT_EQ(MsgStreamEv<double>({QString(), 0.25}).toString(), QStringLiteral("MsgStreamEv{msgId: , value: 0.25}"));
}
