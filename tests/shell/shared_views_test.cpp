// The small shared views: title bar, hover tooltip, growing text field, asset image, the drag
// detector and the card shadow.
#include "components/common/card_shadow.h"
#include "components/common/custom_hover_tooltip.h"
#include "components/common/elided_label.h"
#include "components/common/image_widget.h"
#include "components/common/matrix_gesture_detector.h"
#include "components/common/resizable_text_field.h"
#include "components/common/zuv_custom_app_bar.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Checks small widgets one at a time, without router, storage or fixture: each test builds a view,
// shows it where geometry or painting matters, sends it events or new values, and reads back
// sizes, child widgets, callbacks or painted pixels. Sizes and positions are meaningful only once
// the layout has run, hence the show() and processEvents() calls before measuring. fixedBox makes
// a parentless filler of known width and 30 high, which a test hands to the view under test and
// does not delete itself.
QWidget* fixedBox(int width)
{
    auto* box = new QWidget;
    box->setFixedSize(width, 30);
    return box;
}

} // namespace

TEST(ZuvCustomAppBar, CentresTheTitleBetweenLeadingAndTrailingAndCutsALongOne)
{
    const struct {
        const char* name;
        bool suffix;
        bool trailing;
    } cases[] = {{"bare", false, false}, {"suffix", true, false}, {"trailing", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* leading = fixedBox(40);
        QWidget* trailing = c.trailing ? fixedBox(60) : nullptr;
        ZuvCustomAppBar bar({.title = QStringLiteral("项目"),
            .barColor = Qt::white,
            .leading = leading,
            .titleSuffix = c.suffix ? fixedBox(20) : nullptr,
            .trailing = trailing});
        bar.resize(400, 56);
        bar.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar.height(), 56);
        // The centre region runs from 10 after the leading view to 10 before the trailing one.
        const int left = leading->geometry().right() + 1 + 10;
        // With no trailing view the bar's own margin of 10 takes its place: a bar 400 wide gives
        // 400 - 10 - 10 = 380. On the left side, QRect::right() is the last pixel inside the view,
        // which is why 1 is added there.
        const int right = (trailing ? trailing->geometry().left() : bar.width() - 10) - 10;
        const QWidget* centre = bar.titleLabel()->parentWidget();
        // Title and suffix are centred as one group, so their rectangles are joined before the
        // centre is taken. The suffix is found as item 2 of the centre layout, so a change in that
        // layout's order breaks this lookup. Without a suffix the title is joined with itself,
        // which changes nothing.
        const QRect row = bar.titleLabel()->geometry().united(
            c.suffix ? centre->layout()->itemAt(2)->widget()->geometry() : bar.titleLabel()->geometry());
        // The row is measured in the centre widget's coordinates and must be mapped to the bar's
        // before comparing. The tolerance of 2 takes up whole-pixel rounding.
        EXPECT_NEAR(centre->mapTo(&bar, row.center()).x(), (left + right) / 2.0, 2);
        EXPECT_EQ(bar.titleLabel()->font().pixelSize(), 18);
        EXPECT_TRUE(bar.titleLabel()->font().bold());
    }

    // Sixty full-width characters at 18 pixels need about 1080, far more than a bar of 300, so the
    // title has to be cut and end in an ellipsis.
    ZuvCustomAppBar bar({.title = QString(60, QChar(u'长')), .barColor = Qt::white, .leading = fixedBox(40)});
    bar.resize(300, 56);
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.titleLabel()->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(bar.titleLabel()->width(), 300);
}

TEST(CustomHoverTooltip, ShowsTheTipAtItsOffsetWhileHoveredAndRemovesIt)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* child = fixedBox(50);
    auto* tipText = new QLabel(QStringLiteral("项目看板"));
    auto* tooltip = new CustomHoverTooltip(child, tipText, QPoint(70, 14));
    layout->addWidget(tooltip);
    window.show();
    QCoreApplication::processEvents();

    // The hover is simulated by a hand-made event. sendEvent() handles it before returning, so the
    // tip can be checked on the next line, wherever the real cursor is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(tooltip, &enter);
    ASSERT_NE(tooltip->tip(), nullptr);
    // The tip is a child of the window and not of the 50 wide wrapper, which would clip it. Its
    // position is therefore the offset mapped from the wrapper into window coordinates.
    EXPECT_EQ(tooltip->tip()->parentWidget(), &window);
    EXPECT_EQ(tooltip->tip()->pos(), tooltip->mapTo(&window, QPoint(70, 14)));
    EXPECT_TRUE(tooltip->tip()->isVisible());
    EXPECT_EQ(tipText->parentWidget(), tooltip->tip());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tooltip, &leave);
    EXPECT_EQ(tooltip->tip(), nullptr);
    EXPECT_EQ(window.findChildren<QLabel*>().size(), 1); // the hidden tip text, kept by the wrapper

    QCoreApplication::sendEvent(tooltip, &enter);
    ASSERT_NE(tooltip->tip(), nullptr);
    // The QPointer turns null once its widget is destroyed. As the tip belongs to the window,
    // deleting the wrapper does not remove it through parentage; the wrapper has to take an open
    // tip with it.
    QPointer<QWidget> tip = tooltip->tip();
    delete tooltip;
    EXPECT_TRUE(tip.isNull());
}

TEST(ResizableTextField, ShowsThePromptOnlyWhenGivenAndGrowsWithItsText)
{
    // The callback holds a reference to this list, so the list is declared before the field and
    // outlives it.
    QStringList changes;
    ResizableTextField empty({.onChanged = [&](const QString& text) { changes.append(text); }, .prompt = QString()});
    EXPECT_EQ(empty.promptBlock(), nullptr);

    ResizableTextField prompted({.prompt = QStringLiteral("请描述")});
    EXPECT_NE(prompted.promptBlock(), nullptr);

    empty.resize(300, 200);
    empty.show();
    // The height of the empty editor is the lower limit: one line of text leaves it unchanged, six
    // lines go beyond it.
    const int threeLines = empty.editor()->height();
    empty.editor()->setPlainText(QStringLiteral("一"));
    EXPECT_EQ(empty.editor()->height(), threeLines);
    empty.editor()->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6"));
    QCoreApplication::processEvents();
    EXPECT_GT(empty.editor()->height(), threeLines);
    EXPECT_EQ(changes.last(), QStringLiteral("1\n2\n3\n4\n5\n6"));
}

TEST(ImageWidget, CoversItsBoxAndKeepsTheImageProportionsWithoutAHeight)
{
    ImageWidget none(QStringLiteral("assets/images/none.png"), 75);
    ASSERT_FALSE(none.isNull());
    // With no height given, it follows from the image's 240 by 200 proportions: 75 * 200 / 240 =
    // 62.5, which qRound() turns into 63.
    EXPECT_EQ(none.size(), QSize(75, qRound(75.0 * 200 / 240)));

    ImageWidget boxed(QStringLiteral("assets/logo/logo2.png"), 40, 20);
    // With both sides given the box is kept exactly, whatever the proportions of the image.
    EXPECT_EQ(boxed.size(), QSize(40, 20));
    // A missing asset gives a null image that the caller can ask about, not a failure.
    EXPECT_TRUE(ImageWidget(QStringLiteral("assets/images/missing.png"), 10, 10).isNull());
}

TEST(MatrixGestureDetector, ADragReportsItsTranslationAndLeavesScaleAndRotationAlone)
{
    QMatrix4x4 initial;
    initial.translate(2, 1);
    QList<QMatrix4x4> translations;
    QMatrix4x4 last;
    // Gathers all reports into one flag: a single step with a scale or rotation turns it false for
    // good.
    bool identitySteps = true;
    MatrixGestureDetector detector(new QWidget,
        {.onTransformChanged =
                [&](const QMatrix4x4& matrix, const QMatrix4x4& translation, const QMatrix4x4& scale,
                    const QMatrix4x4& rotation) {
                    last = matrix;
                    translations.append(translation);
                    identitySteps = identitySteps && scale.isIdentity() && rotation.isIdentity();
                },
            .initialTransform = initial});
    detector.resize(200, 200);
    detector.show();
    QTest::mousePress(&detector, Qt::LeftButton, {}, QPoint(10, 10));
    // In a move event no button changes, so the button is NoButton while the held left button is
    // passed in the buttons argument. From the press at (10, 10) to (15, 13) the drag is (5, 3).
    QMouseEvent move(QEvent::MouseMove, QPointF(15, 13), QPointF(15, 13), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&detector, &move);

    // Exactly one report is expected, so the press by itself must not send one.
    ASSERT_EQ(translations.size(), 1);
    QMatrix4x4 step;
    step.translate(5, 3);
    EXPECT_EQ(translations.first(), step);
    // The step is added to the initial transform, not put in its place: (2, 1) and (5, 3) together
    // give a translation of (7, 4).
    EXPECT_EQ(last, step * initial);
    EXPECT_TRUE(identitySteps);
}

TEST(ValueUpdater, GivesTheStepFromThePreviousValue)
{
    ValueUpdater<double> scale([](std::optional<double> previous, double next) { return next / previous.value_or(1); });
    // The first call has no previous value and falls back to 1, giving 2 / 1 = 2. The second
    // divides by the value kept from the first call: 6 / 2 = 3.
    EXPECT_EQ(scale.update(2), 2);
    EXPECT_EQ(scale.update(6), 3);
}

// The shadow lies on the card's parent: darker just below the card, fading out within its reach,
// under the card (which covers it), and following the card's colour, position and parent.
TEST(CardShadow, DarkensTheParentBelowTheCardWithinItsReachAndFollowsTheCard)
{
    // Black of alpha a over white leaves a red value of about 255 - a, so the difference from 255
    // tells how dark the shadow is. This works only with a black shadow on the white parent set up
    // below.
    const auto alphaBelow = [](QWidget& parent, QPoint at) { return 255 - qRed(parent.grab().toImage().pixel(at)); };
    QWidget parent;
    parent.setFixedSize(200, 200);
    parent.setStyleSheet(QStringLiteral("background: white;"));
    parent.setAttribute(Qt::WA_StyledBackground);
    auto* card = new QWidget;
    card->setStyleSheet(QStringLiteral("background: white;"));
    card->setAttribute(Qt::WA_StyledBackground);
    CardShadow* shadow = CardShadow::attach(card, {.blurRadius = 12, .offset = {0, 2}, .color = QColor(0, 0, 0, 60)});
    card->setParent(&parent); // the parent it gets later paints it
    card->setGeometry(50, 50, 100, 60);
    parent.show();

    // The card covers y from 50 to 109. A point at 112 lies just under its edge, while 140 is 30
    // below it, beyond the blur of 12 plus the offset of 2.
    const QPoint justBelow(100, 112);
    const QPoint farBelow(100, 140);
    const int near = alphaBelow(parent, justBelow);
    EXPECT_GT(near, 4);
    EXPECT_EQ(alphaBelow(parent, farBelow), 0);
    EXPECT_EQ(alphaBelow(parent, QPoint(100, 80)), 0); // the card covers its shadow

    shadow->setColor(QColor(0, 0, 0, 160));
    // Compares the same pixel before and after, so only the stronger colour can account for the
    // difference.
    EXPECT_GT(alphaBelow(parent, justBelow), near);

    // The lower edge moves from 110 to 70. The old point is now 42 below the card and must be
    // clean white again, while 72 lies as close to the new edge as 112 did to the old one.
    card->move(50, 10);
    EXPECT_EQ(alphaBelow(parent, justBelow), 0);
    EXPECT_GT(alphaBelow(parent, QPoint(100, 72)), 4);
    // The shadow is painted on the parent, so it does not vanish just because the card is no
    // longer drawn; it has to follow the card's visibility too.
    card->hide();
    EXPECT_EQ(alphaBelow(parent, QPoint(100, 72)), 0);
}
