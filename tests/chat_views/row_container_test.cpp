/*
 * Builds chat rows and their parts directly, without a page or router, and checks what they show
 * and where they place it. The row tests go through a small fixture that supplies the popup
 * controller and records selection changes; the others construct nicknames, bubbles and radios on
 * their own. Much of the code concerns the nickname line, whose time must stay whole at the line's
 * own width and be cut with an ellipsis below it. Screen scales are global, so the test that
 * changes them sets them back.
 */
#include "res/fonts.h"
#include "res/screen_adapt.h"
#include "widgets/avatar_view.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/chat/row/chat_bubble.h"
#include "widgets/chat/row/chat_item_container.h"
#include "widgets/chat/row/chat_row_parts.h"

#include "in_sight.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

// The rows keep a pointer to the controller and a callback that captures this, so a fixture must
// be declared before its rows and outlive them.
struct RowContainerFixture {
    CustomPopupMenuController controller;
    QList<bool> selections;

    // Overwrites popupController and onSelectChanged, so values a caller sets there are lost; the
    // other inputs pass through unchanged.
    std::unique_ptr<ChatItemContainer> make(ChatItemContainerInputs inputs)
    {
        inputs.popupController = &controller;
        inputs.onSelectChanged = [this](bool checked) { selections.append(checked); };
        auto row = std::make_unique<ChatItemContainer>(std::move(inputs), new QLabel(QStringLiteral("你好")));
        row->resize(600, 120);
        row->show();
        return row;
    }
};

} // namespace

TEST(ChatItemContainer, RadioAndTogglingOnlyInMultiSelect)
{
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        RowContainerFixture fixture;
        auto row = fixture.make({.timelineText = QStringLiteral("10:02"), .isChecked = true, .inMultiSelect = multi});
        // Outside multi-select there is no radio at all, so radio() is null and must not be used.
        EXPECT_EQ(row->radio() != nullptr, multi);
        if (multi) {
            EXPECT_LT(row->radio()->x(), row->timeline()->x());
        }
        // A press on the free right part of the row, and one on the radio.
        QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(590, 100));
        if (multi)
            QTest::mouseClick(row.get(), Qt::LeftButton, {}, row->radio()->geometry().center());
        // The row reports the opposite of the isChecked it was built with and doesn't store the
        // result. Built as checked, it therefore reports false for both clicks, not false and then
        // true; the owner has to supply the new state.
        const QList<bool> expected = multi ? QList<bool>{false, false} : QList<bool>{};
        EXPECT_EQ(fixture.selections, expected);
    }
}

TEST(ChatItemContainer, ReceivedRowsRunFromTheLeftOwnRowsFromTheRight)
{
    RowContainerFixture fixture;
    auto peer = fixture.make({.peerNickname = QStringLiteral("周航"),
        .ownNickname = QStringLiteral("我"),
        .timeText = QStringLiteral("09:30"),
        .isISend = false});
    // The avatar and the bubble may sit inside nested widgets, so their x is mapped into the row's
    // coordinates before it is compared.
    const auto avatarX = [](ChatItemContainer& row) { return row.avatar()->mapTo(&row, QPoint(0, 0)).x(); };
    const auto bubbleX = [](ChatItemContainer& row) { return row.bubble()->mapTo(&row, QPoint(0, 0)).x(); };
    EXPECT_EQ(avatarX(*peer), 0);
    EXPECT_GT(bubbleX(*peer), avatarX(*peer));
    EXPECT_TRUE(peer->avatar()->isCircle());
    EXPECT_EQ(peer->avatar()->letter(), QStringLiteral("周"));
    EXPECT_EQ(peer->bubble()->bubbleType(), BubbleType::receiver);
    // Both names are passed in each case; isISend decides which one gives the avatar's letter, and
    // whether a name is shown.
    EXPECT_EQ(peer->nicknameView()->shownNickname(), QStringLiteral("周航"));

    auto own = fixture.make({.peerNickname = QStringLiteral("周航"),
        .ownNickname = QStringLiteral("我"),
        .timeText = QStringLiteral("09:31"),
        .isISend = true});
    // An own avatar ends flush with the row's right edge, the mirror image of x = 0 for a received
    // one.
    EXPECT_EQ(avatarX(*own) + own->avatar()->width(), own->width());
    EXPECT_LT(bubbleX(*own), avatarX(*own));
    EXPECT_FALSE(own->avatar()->isCircle());
    EXPECT_EQ(own->avatar()->letter(), QStringLiteral("我"));
    EXPECT_EQ(own->bubble()->bubbleType(), BubbleType::send);
    // An own row never shows a name, only the time.
    EXPECT_EQ(own->nicknameView()->shownNickname(), QString());
    EXPECT_EQ(own->nicknameView()->timeText(), QStringLiteral("09:31"));
}

TEST(ChatItemContainer, PeerNameCanBeLeftOutAndContentCanGoWithoutBubble)
{
    RowContainerFixture fixture;
    auto row = fixture.make({.peerNickname = QStringLiteral("周航"),
        .timeText = QStringLiteral("09:30"),
        .withBubble = false,
        .showPeerNickname = false});
    EXPECT_EQ(row->nicknameView()->shownNickname(), QString());
    EXPECT_EQ(row->bubble(), nullptr);
    // Without a bubble the popup is anchored to the bare content, so the menu stays available.
    EXPECT_EQ(row->popupHost()->anchor(), row->content());
}

TEST(ChatNicknameView, LongNameIsCutAndTheTimeStaysVisible)
{
    const QString longName(60, QChar(u'长'));
    ChatNicknameView view(longName, QStringLiteral("12:45"));
    const QString shown = view.shownNickname();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // The limit of 100 pixels includes the ellipsis.
    EXPECT_LE(view.fontMetrics().horizontalAdvance(shown), 100);
    // The hint must hold the shortened name and the full time together, so a long name can't push
    // the time out.
    EXPECT_GE(view.sizeHint().width(),
        view.fontMetrics().horizontalAdvance(shown) + view.fontMetrics().horizontalAdvance(QStringLiteral("12:45")));
}

// The line keeps the scale it was built at (as its font does) when the window's scale changes
// before its layout runs again, and a line narrower than its hint cuts the time with an ellipsis.
TEST(ChatNicknameView, TheTimeIsWholeAfterAScaleChangeAndCutWithAnEllipsisWhenNarrower)
{
    const QString time = QStringLiteral("18:27:31");
    const struct {
        std::optional<QString> nickname;
        qreal laterScale;
        int narrower; // pixels short of the hint
    } cases[] = {{QStringLiteral("周航"), 1.6, 0}, {std::nullopt, 1.6, 0}, {QStringLiteral("周航"), 1, 12},
        {std::nullopt, 1, 12}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.laterScale);
        ScreenAdapt::setScales(1, 1);
        ChatNicknameView view(entry.nickname, time);
        // The width is taken from the hint at scale 1, before the scale changes, so a hint that
        // followed the new scale would no longer fit.
        view.resize(view.sizeHint().width() - entry.narrower, view.sizeHint().height());
        ScreenAdapt::setScales(entry.laterScale, entry.laterScale);
        const QString shown = view.shownTime();
        const int room = view.width()
            - (entry.nickname ? view.sizeHint().width() - view.fontMetrics().horizontalAdvance(time) : 0);
        if (entry.narrower == 0) {
            EXPECT_EQ(shown, time);
            // Asked again at scale 1.6, the hint must not have grown past the width given at scale
            // 1.
            EXPECT_LE(view.sizeHint().width(), view.width());
        } else {
            EXPECT_TRUE(testing_support::cutWithEllipsis(shown, view.fontMetrics(), room));
        }
    }
    // The scales are shared by the whole process; left at 1.6 they would alter the sizes in later
    // tests.
    ScreenAdapt::setScales(1, 1);
}

// Laid out at its own width, the line shows the time whole in every face of the client and at every
// pixel size it meets: the width holds the text's exact advance, not the rounded one.
TEST(ChatNicknameView, TheTimeIsWholeAtItsOwnWidthInEveryFaceAndSize)
{
    const QFont faces[] = {withColorEmoji(QFont()), QFont(QStringLiteral("DejaVu Sans")), QFont(kChineseFamily)};
    const QString times[] = {
        QStringLiteral("09:19:42"), QStringLiteral("18:27:31"), QStringLiteral("12:45"), QStringLiteral("昨天 07:08")};
    for (const QFont& face : faces)
        for (int pixelSize = 12; pixelSize <= 16; ++pixelSize)
            for (const QString& time : times)
                for (const std::optional<QString>& nickname :
                    {std::optional<QString>(), std::optional(QStringLiteral("周航"))}) {
                    SCOPED_TRACE(testing::Message() << face.family().toStdString() << " " << pixelSize << " px "
                                                    << time.toStdString() << (nickname ? " with a name" : ""));
                    ChatNicknameView view(nickname, time);
                    QFont font = face;
                    font.setPixelSize(pixelSize);
                    // The font changes after construction, so the hint below must be worked out
                    // from the current font, not from one stored earlier.
                    view.setFont(font);
                    // Widget widths are whole pixels, so a fractional advance has to be rounded
                    // up: a text 48.4 wide needs 49, and at 48 it would be cut.
                    view.resize(view.sizeHint());
                    // Compared as std::string, which gtest prints as text when the check fails.
                    EXPECT_EQ(view.shownTime().toStdString(), time.toStdString());
                }
}

TEST(ChatBubble, SendAndReceiverFillsAndCorners)
{
    ChatBubble receiver(new QLabel(QStringLiteral("a")), BubbleType::receiver);
    EXPECT_EQ(receiver.fillColor(), QColor(Qt::white));
    EXPECT_FALSE(receiver.hasGradient());
    // The square corner is on the side where the row puts the avatar: top left for a received
    // bubble, top right for an own one.
    EXPECT_EQ(receiver.radii().topLeft, 0);
    EXPECT_GT(receiver.radii().topRight, 0);

    ChatBubble send(new QLabel(QStringLiteral("a")), BubbleType::send);
    EXPECT_EQ(send.fillColor(), QColor(0xFFCCE7FE));
    EXPECT_TRUE(send.hasGradient());
    EXPECT_EQ(send.radii().topRight, 0);
    EXPECT_GT(send.radii().topLeft, 0);

    // A colour passed in replaces the fill that the type would give.
    ChatBubble coloured(new QLabel(QStringLiteral("a")), BubbleType::receiver, QColor(Qt::red));
    EXPECT_EQ(coloured.fillColor(), QColor(Qt::red));
    EXPECT_EQ(bubbleTypeName(BubbleType::send), QStringLiteral("BubbleType.send"));
    EXPECT_EQ(bubbleTypeName(BubbleType::receiver), QStringLiteral("BubbleType.receiver"));

    // The painted bubble: white inside a receiver bubble; the shadow's room stays clear of the fill.
    receiver.resize(80, 40);
    // grab() renders the widget into a pixmap without it being shown. bubbleRect() gives the
    // filled part, which is smaller than the widget where the shadow needs room.
    const QImage picture = receiver.grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(receiver.bubbleRect().center())), QColor(Qt::white));
}

TEST(ChatRadio, ShowsItsStateAndLetsPressesThrough)
{
    EXPECT_EQ(ChatRadio(true).imageName(), QStringLiteral("assets/images/ic_radio_sel.webp"));
    EXPECT_EQ(ChatRadio(false).imageName(), QStringLiteral("assets/images/ic_radio_nor.webp"));
    // Mouse events pass to the widget underneath, so the row handles a press on the radio like one
    // on its free area.
    EXPECT_TRUE(ChatRadio(false).testAttribute(Qt::WA_TransparentForMouseEvents));
}
