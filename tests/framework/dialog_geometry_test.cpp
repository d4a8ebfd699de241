// Where a dialog lies: the stated size capped at the window less its margin, height-for-width,
// the real size centred; sheets along the bottom; and the layer placing again on a window resize
// and on the content's layout changes.
#include "framework/dialog_geometry.h"
#include "framework/modal_layer.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using dialog_geometry::ContentSize;
using dialog_geometry::kWindowMargin;
using dialog_geometry::Placement;

namespace {

// Fills in only what a widget would report by itself; the stated width, height and share of the
// height keep their defaults.
ContentSize hinted(QSize hint, QSize minimum = {})
{
    ContentSize content;
    content.hint = hint;
    content.minimum = minimum;
    return content;
}

} // namespace

TEST(DialogGeometry, CentresTheStatedSizeCappedAtTheWindowLessItsMargin)
{
    const QRect window(0, 0, 1600, 1000);
    // At 1600 x 1000 this gives 600 x 600, with 0.6 * 1000 for the height, placed at ((1600 - 600)
    // / 2, (1000 - 600) / 2) = (500, 200).
    ContentSize partSized;
    partSized.width = 600;
    partSized.heightRatio = 0.6;
    ContentSize fixedPart = hinted({206, 191});
    fixedPart.width = 914;
    fixedPart.height = 600;
    ContentSize huge;
    huge.width = 2000;
    huge.height = 1400;
    // The expected rectangles are in the same coordinates as the window, so a window's offset
    // shows in them: at x 100 and 500 wide, a 300 wide content starts at 100 + (500 - 300) / 2 =
    // 200. An invalid hint counts as an empty size, at the window's middle.
    struct Case {
        const char* name;
        ContentSize content;
        QRect window;
        QRect expected;
    } const cases[] = {
        {"own hint", hinted({300, 200}), window, {650, 400, 300, 200}},
        {"minimum above hint", hinted({100, 100}, {240, 150}), window, {680, 425, 240, 150}},
        {"width and share of the height", partSized, window, {500, 200, 600, 600}},
        {"the share follows the window", partSized, {0, 0, 1200, 800}, {300, 160, 600, 480}},
        {"stated size beats the hint", fixedPart, {0, 0, 1200, 800}, {143, 100, 914, 600}},
        {"capped at the window less the margin", huge, {0, 0, 1200, 800},
            {kWindowMargin / 2, kWindowMargin / 2, 1200 - kWindowMargin, 800 - kWindowMargin}},
        {"a window offset", hinted({300, 200}), {100, 50, 500, 400}, {200, 150, 300, 200}},
        {"invalid hint", hinted({-1, -1}), window, {800, 500, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog_geometry::place(c.content, c.window, Placement::Centre), c.expected) << c.name;
}

TEST(DialogGeometry, HeightFollowsTheCappedWidth)
{
    ContentSize text = hinted({900, 100});
    text.heightForWidth = [](int width) { return 90000 / width; }; // wraps: narrower is taller
    EXPECT_EQ(dialog_geometry::place(text, {0, 0, 1600, 1000}, Placement::Centre), QRect(350, 450, 900, 100));
    // The margin is 48, so a 548 wide window caps the width at 500. The height has to be asked for
    // that width, 90000 / 500 = 180; the hint's 100 belongs to a width of 900.
    const QRect narrow = dialog_geometry::place(text, {0, 0, 548, 800}, Placement::Centre);
    EXPECT_EQ(narrow.width(), 500);
    EXPECT_EQ(narrow.height(), 180);
    EXPECT_EQ(narrow.center().y(), QRect(0, 0, 548, 800).center().y());
}

TEST(DialogGeometry, SheetsLieAlongTheBottomUpToTheirShare)
{
    const QRect window(0, 0, 1200, 800);
    // A sheet takes the full width whatever its hint says. Its hinted 200 is below the share of
    // 0.5 * 800 = 400, so it stays 200 high and starts at 800 - 200 = 600.
    EXPECT_EQ(dialog_geometry::place(hinted({300, 200}), window, Placement::Bottom, 0.5), QRect(0, 600, 1200, 200));
    // Here the hinted 700 exceeds the share and is cut to 400.
    EXPECT_EQ(dialog_geometry::place(hinted({300, 700}), window, Placement::Bottom, 0.5), QRect(0, 400, 1200, 400));
    // A low window: the sheet keeps its minimum over its share (its buttons stay in sight).
    ContentSize tall = hinted({300, 700});
    tall.minimum = {300, 300};
    // The share is only 0.5 * 480 = 240, so the minimum of 300 wins and the sheet starts at 180.
    EXPECT_EQ(dialog_geometry::place(tall, {0, 0, 1200, 480}, Placement::Bottom, 0.5), QRect(0, 180, 1200, 300));
    // The window itself is the last limit: 200 high, it cuts even the minimum, and no margin is
    // taken off.
    EXPECT_EQ(dialog_geometry::place(tall, {0, 0, 1200, 200}, Placement::Bottom, 0.5), QRect(0, 0, 1200, 200));
    ContentSize share = hinted({300, 200});
    // A stated share replaces the one passed to place(): 0.7 * 800 = 560, although the hint is 200
    // and the argument allows 400.
    share.heightRatio = 0.7;
    EXPECT_EQ(dialog_geometry::place(share, window, Placement::Bottom, 0.5), QRect(0, 240, 1200, 560));
    EXPECT_EQ(dialog_geometry::place(share, window, Placement::Fill), window);
}

// The layer leaves the window's title strip free and places its content in the rest.
TEST(DialogGeometry, LayerPlacesAgainOnResizeAndOnLayoutChanges)
{
    QWidget top; // the layer's window is a child, so its resizes are real offscreen too
    top.resize(1600, 1000);
    QWidget window(&top);
    window.resize(1600, 1000);
    top.show();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* label = new QLabel(QStringLiteral("一行"));
    layout->addWidget(label);
    ContentSize stated;
    stated.width = 600;
    const QMargins strip(0, 40, 0, 0);
    auto* layer = new framework::ModalLayer(&window, strip, content, Qt::black, Placement::Centre, 1.0, stated);
    // Compares in the window's coordinates: the content's centre, mapped from the layer, against
    // that of a rectangle of the same size aligned in the window without its strip.
    const auto centred = [&] {
        return layer->mapTo(&window, content->geometry().center())
            == QStyle::alignedRect(
                Qt::LeftToRight, Qt::AlignCenter, content->size(), window.rect().marginsRemoved(strip))
                   .center();
    };
    EXPECT_EQ(layer->geometry(), QRect(0, 40, 1600, 960));
    EXPECT_EQ(content->width(), 600);
    EXPECT_TRUE(centred());

    const int oneLine = content->height();
    label->setMinimumHeight(oneLine + 300);
    // The label's new minimum only posts a layout request; the layer places its content again once
    // that is delivered.
    QApplication::processEvents();
    EXPECT_GE(content->height(), oneLine + 300);
    EXPECT_TRUE(centred());

    // Now both limits bite: the stated width of 600 gives way to 500 - 48 = 452, and the height
    // stays within 360 - 48 = 312 in spite of the label's raised minimum.
    window.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(layer->geometry(), QRect(0, 40, 500, 360));
    EXPECT_EQ(content->width(), 500 - kWindowMargin);
    EXPECT_LE(content->height(), 360 - kWindowMargin);
    EXPECT_TRUE(centred());
}
