/*
 * Builds messages from JSON, hands them to the views that fill a chat bubble, and reads back their
 * text, size and avatar state. Parts of the chat page, such as the selection toolbox and the
 * watermark frame, are built directly from callbacks or child widgets. Clicks go through QTest, so
 * the views' real event handling runs.
 */
#include "models/message.h"
#include "widgets/avatar_view.h"
#include "widgets/chat/content/chat_content_views.h"
#include "widgets/chat/content/chat_page_parts.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

Message contentMessage(const Json& fields)
{
    Json json{{"clientMsgID", "c1"}};
    // Fields given by the test win over the default id, because update overwrites keys already
    // present.
    json.update(fields);
    return Message::fromJson(json);
}

// Records whether a press reached it through its child.
class ContentParent : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(ChatCardView, ShowsTheCardAndTakesTapsItself)
{
    ContentParent parent;
    auto* card = new ChatCardView(
        contentMessage({{"contentType", 108}, {"cardElem", {{"faceURL", "file:///x.png"}}}}), &parent);
    parent.resize(300, 120);
    parent.show();
    EXPECT_EQ(card->nickname(), QString());
    // The card has a file address, which is not requested, and no nickname to take a letter from,
    // so the glyph is left.
    EXPECT_EQ(card->avatar()->content(), AvatarView::Content::Glyph);
    EXPECT_FALSE(card->avatar()->requestedPicture());
    EXPECT_EQ(card->shownNickname(), QString());
    // The footer line lies below the avatar's line, inside the card.
    EXPECT_GT(card->height(), card->avatar()->height() + 2 * ChatCardView::kCardPadding);
    // Qt passes a press that a widget ignores on to its parent, so a count of zero shows that the
    // card accepted it.
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(parent.presses, 0);
}

TEST(ChatMergeMsgView, TitleDividerAndTrimmedSummaries)
{
    ChatMergeMsgView full(contentMessage({{"contentType", 107},
        {"mergeElem", {{"title", "群聊的聊天记录"}, {"abstractList", {"  周航：你好 ", "王磊：[图片]\n"}}}}}));
    EXPECT_EQ(full.texts(),
        (QStringList{QStringLiteral("群聊的聊天记录"), QStringLiteral("周航：你好"), QStringLiteral("王磊：[图片]")}));
    ChatMergeMsgView bare(contentMessage({{"contentType", 107}, {"mergeElem", {{"title", "<b>记录</b>"}}}}));
    EXPECT_EQ(bare.texts(), QStringList{QStringLiteral("<b>记录</b>")});
    // QLabel's default format guesses whether a text is rich, and would draw this title's tags as
    // bold; each label has to be set to plain text.
    for (const QLabel* label : bare.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(ChatCallItemView, IconByType)
{
    EXPECT_EQ(
        ChatCallItemView::iconFor(QStringLiteral("audio")), QStringLiteral("assets/images/ic_voice_call_msg.webp"));
    EXPECT_EQ(
        ChatCallItemView::iconFor(QStringLiteral("video")), QStringLiteral("assets/images/ic_video_call_msg.webp"));
    // A type that is missing gets the video icon, the same as "video".
    EXPECT_EQ(ChatCallItemView::iconFor(QString()), QStringLiteral("assets/images/ic_video_call_msg.webp"));
}

TEST(ChatMultiSelToolbox, ButtonsCallBackEvenWithNothingTicked)
{
    int deletes = 0, forwards = 0;
    ChatMultiSelToolbox toolbox([&] { ++deletes; }, [&] { ++forwards; });
    toolbox.show();
    QTest::mouseClick(toolbox.deleteButton(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(toolbox.forwardButton(), Qt::LeftButton);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(forwards, 1);
    EXPECT_GT(toolbox.deleteButton()->width(), toolbox.forwardButton()->width());
}

TEST(ChatLocationView, OneLineWithEllipsisAndEmptyWithoutLocation)
{
    ChatLocationView place(contentMessage({{"contentType", 109},
        {"locationElem", {{"description", std::string(200, 'x') + "尾"}, {"latitude", 31.2}, {"longitude", 121.5}}}}));
    place.resize(place.sizeHint());
    EXPECT_FALSE(place.isEmpty());
    // The description itself contains no ellipsis, so ending in one proves that the line was cut.
    EXPECT_TRUE(place.shownDescription().endsWith(QChar(0x2026)));
    EXPECT_EQ(place.height(), place.sizeHint().height());

    ChatLocationView none(contentMessage({{"contentType", 109}}));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST(WaterMarkBgView, ListAboveTheInputAtItsNaturalHeight)
{
    auto* list = new QWidget;
    auto* input = new QLabel(QStringLiteral("输入"));
    WaterMarkBgView frame(QString(), QColor(0xFFF4F5F7), list, input);
    frame.resize(300, 500);
    frame.show();
    // The input ends at the frame's bottom edge, 500, and the list gets the height the input
    // leaves over.
    EXPECT_EQ(input->y() + input->height(), 500);
    EXPECT_EQ(list->height() + input->height(), 500);
    // The list paints no background of its own, so a pixel in its area shows the frame's colour.
    EXPECT_EQ(QColor(frame.grab().toImage().pixel(1, 1)), QColor(0xFFF4F5F7));
}
