// The attachment toolbox: its six entries in order, taps on icons only.
#include "res/translation_service.h"
#include "widgets/chat/chat_tool_box.h"
#include "widgets/image_view.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using velmora_common::ChatToolBox;
using velmora_common::ImageView;

namespace {

TEST(ToolboxTest, SixEntriesInOrderAndOnlyIconsTakeTaps)
{
    QStringList tapped;
    // The callbacks append to the list above by reference, so the list also records the order of
    // the taps. Five are set and the card entry is left empty on purpose, to show that an unset
    // callback is tolerated.
    ChatToolBox::Callbacks callbacks;
    callbacks.onTapAlbum = [&] { tapped << QStringLiteral("album"); };
    callbacks.onTapCamera = [&] { tapped << QStringLiteral("camera"); };
    callbacks.onTapCall = [&] { tapped << QStringLiteral("call"); };
    callbacks.onTapFile = [&] { tapped << QStringLiteral("file"); };
    callbacks.onTapLocation = [&] { tapped << QStringLiteral("location"); };
    ChatToolBox box(callbacks);
    box.resize(400, ChatToolBox::kHeight);
    box.show();

    QStringList texts;
    for (const auto& item : box.items())
        texts << item.text;
    // The order is part of the check: the icons are clicked in the order they are found, and the
    // list of taps must match it.
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("相册"), QStringLiteral("拍摄"), QStringLiteral("视频通话"), QStringLiteral("文件"),
            QStringLiteral("名片"), QStringLiteral("位置")}));

    const QList<ImageView*> icons = box.findChildren<ImageView*>(QStringLiteral("toolboxIcon"));
    // Stops the test here if an icon is missing, since the list of taps would then mean nothing.
    ASSERT_EQ(icons.size(), 6);
    for (ImageView* icon : icons) {
        EXPECT_TRUE(icon->isLoaded()) << icon->name().toStdString();
        QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(10, 10));
    }
    // The card entry has no callback here: drawn, but its tap does nothing.
    EXPECT_EQ(tapped,
        QStringList({QStringLiteral("album"), QStringLiteral("camera"), QStringLiteral("call"), QStringLiteral("file"),
            QStringLiteral("location")}));

    // Clears the taps from the icons, so that anything found afterwards can only come from a click
    // on a label.
    tapped.clear();
    for (QLabel* label : box.findChildren<QLabel*>())
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(tapped.isEmpty());
}

} // namespace
