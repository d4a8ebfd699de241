/*
 * Drives the chat composer with key presses, clicks and pasted data, then checks the text, line
 * count, buttons, signals and geometry that result. The box announces a wish by a signal, and the
 * tests play the page by feeding the new state back through setChips(). The earlier tests leave
 * the box unshown and ask isHidden(), which is false for a child that would appear once its window
 * does. The last two place the box in a shown host and let layouts settle before they measure,
 * because sizes read earlier could be stale.
 */
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/expert_box.h"
#include "components/common/ios_switch.h"
#include "components/common/side_scroll_row.h"
#include "framework/overlay.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "in_sight.h"

TEST(ComposerField, EnterInsertsALineBreakAndNeverSends)
{
    ComposerBox box;
    QSignalSpy send(&box, &ComposerBox::sendRequested);
    ComposerField* field = box.field();
    field->setPlainText(QStringLiteral("甲乙"));
    QTextCursor cursor = field->textCursor();
    // Selects the second character only (anchor 1, cursor 2), so the first key must replace 乙 and
    // leave "甲" with a break. The cursor then stands after that break, and the second key adds
    // another.
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("甲\n"));
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("甲\n\n"));
    EXPECT_TRUE(send.isEmpty());
}

TEST(ComposerField, HeightAndSendButtonFollowTheText)
{
    ComposerBox box;
    ComposerField* field = box.field();
    EXPECT_EQ(field->shownLines(), 1);
    EXPECT_TRUE(box.sendButton()->isHidden());
    // Spaces and line breaks alone count as no text, so the button stays hidden although the field
    // is not empty.
    field->setPlainText(QStringLiteral("  \n \n"));
    EXPECT_TRUE(box.sendButton()->isHidden());
    field->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(field->shownLines(), 5);
    EXPECT_FALSE(box.sendButton()->isHidden());
    // In the big state the height no longer follows the text: 20 lines are shown both for the
    // seven lines and after clear(). Leaving it returns to the count from the text, which is 1 by
    // then.
    field->setBig(true);
    EXPECT_EQ(field->shownLines(), 20);
    field->clear();
    EXPECT_EQ(field->shownLines(), 20);
    field->setBig(false);
    EXPECT_EQ(field->shownLines(), 1);
}

namespace {

// Makes the protected paste handler public, so the test can pass it mime data directly and leave
// the system clipboard alone.
struct PastingComposerField : ComposerField {
    using ComposerField::insertFromMimeData;
};

} // namespace

TEST(ComposerField, PasteNormalisesBreaksAndHandsFilesOn)
{
    PastingComposerField field;
    QSignalSpy attachments(&field, &ComposerField::attachmentsPasted);
    QMimeData text;
    // Holds all three break styles. "\r\n" must become one break, not two, and a lone "\r" must
    // become one as well.
    text.setText(QStringLiteral("a\r\nb\rc\nd"));
    field.insertFromMimeData(&text);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("a\nb\nc\nd"));
    EXPECT_TRUE(attachments.isEmpty());

    QMimeData files;
    // The same data offers a file URL and its path as text. The URL must win: one signal goes out,
    // and the path is not typed into the field.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/报告.docx"))});
    files.setText(QStringLiteral("/tmp/报告.docx"));
    field.insertFromMimeData(&files);
    EXPECT_EQ(attachments.size(), 1);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("a\nb\nc\nd"));
}

TEST(ComposerBox, ChipsNeedTheirModel)
{
    ComposerBox box;
    QSignalSpy chosen(&box, &ComposerBox::model2Chosen);
    // Looks the chip up by its text at each use, so no pointer is kept across setChips(). It gives
    // null when no button has that text.
    const auto chip = [&](const QString& text) {
        for (auto* button : box.findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return static_cast<QPushButton*>(nullptr);
    };
    // With no models set, a click only raises a notice. The two expected notices differ, so the
    // second check cannot pass on the text left by the first.
    chip(QStringLiteral("通用"))->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("无通用模型"));
    chip(QStringLiteral("写作增强"))->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("无写作增强模型"));
    EXPECT_TRUE(chosen.isEmpty());
    // Nothing is chosen yet, but both chips now have a model. The writing chip must send its own
    // "w" and not the general "g".
    box.setChips({.model2 = {}, .generalModel = QStringLiteral("g"), .writingModel = QStringLiteral("w")});
    chip(QStringLiteral("写作增强"))->click();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("w"));
    auto* online = box.findChild<QWidget*>(QStringLiteral("onlineBox"));
    ASSERT_TRUE(online);
    EXPECT_TRUE(online->isHidden());
    chip(QStringLiteral("»"))->click();
    EXPECT_FALSE(online->isHidden());
}

TEST(ComposerBox, TheOnlineSwitchAsksForTheOtherStateAndFollowsThePage)
{
    ComposerBox box;
    QSignalSpy asked(&box, &ComposerBox::onlineChanged);
    auto* online = box.findChild<QWidget*>(QStringLiteral("onlineBox"));
    auto* toggle = box.findChild<IosSwitch*>(QStringLiteral("onlineSwitch"));
    ASSERT_TRUE(online && toggle);
    EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("onlineHelp"))->toolTip().isEmpty());
    QTest::mouseClick(online, Qt::LeftButton, {}, QPoint(online->width() - 4, 4)); // the box, beside the switch
    toggle->click();
    // Both clicks ask for "on". The first one changed nothing here, so the second starts from the
    // same "off" state and does not ask for "off".
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0][0].toBool());
    EXPECT_TRUE(asked[1][0].toBool());
    EXPECT_FALSE(toggle->isChecked()); // until the page agrees
    EXPECT_FALSE(online->styleSheet().contains(QStringLiteral("#17B26A")));
    // Plays the page's agreement. Only now do the switch and the green style change, and the next
    // click asks for "off".
    box.setChips({.isOnline = true});
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(online->styleSheet().contains(QStringLiteral("#17B26A")));
    toggle->click();
    EXPECT_FALSE(asked.last()[0].toBool());
}

TEST(ComposerBox, NewSessionKindKeepsItsSendButtonAndGrowsFromFiveToSixteenLines)
{
    ComposerBox box(ComposerBox::Kind::NewSession);
    ComposerField* field = box.field();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请您采用“现状描述+目的”的提问方式，以获得高质量回答！"));
    for (auto* button : box.findChildren<QPushButton*>())
        EXPECT_NE(button->text(), QStringLiteral("⇑")); // no size toggle
    // This kind starts at five lines when empty, where the default kind starts at one. Its blank
    // state disables the send button instead of hiding it.
    EXPECT_EQ(field->shownLines(), 5);
    EXPECT_FALSE(box.sendButton()->isHidden());
    EXPECT_FALSE(box.sendButton()->isEnabled());
    // Thirty breaks make 31 lines, counting the empty last one, which is well past the cap of 16.
    field->setPlainText(QString(QStringLiteral("行\n")).repeated(30));
    EXPECT_EQ(field->shownLines(), 16);
    EXPECT_TRUE(box.sendButton()->isEnabled());
}

// Beside the expert picker, 📎 and ?, the field keeps 160 pixels at every width of the box: where
// the row cannot hold them, the picker group goes under the field, whole, and the send button
// stays beside the field.
TEST(ComposerBox, TheFieldKeepsItsLeastWidthBesideThePickerAtEveryWidth)
{
    using testing_support::describeIn;
    for (const auto kind : {ComposerBox::Kind::Chat, ComposerBox::Kind::Report}) {
        QWidget host; // a column gives the box its width
        // Declared after its parent, so it is destroyed first and leaves the host's child list. In
        // the other order the host would delete an object on the stack.
        ComposerBox box(kind, &host);
        // The picker is looked up below as a child of the box, so setPicker() has to put it in the
        // box's widget tree, whose parent then deletes it.
        box.setPicker(new ExpertBox);
        box.field()->setPlainText(QStringLiteral("例如：请撰写此章节"));
        host.resize(800, 400);
        host.show();
        for (const int width : {300, 360, 420, 600, 752}) {
            SCOPED_TRACE(testing::Message() << int(kind) << " at " << width);
            // Setting the geometry by hand does not prove that a layout could grant this width, so
            // the minimum hint has to fit as well.
            EXPECT_LE(box.minimumSizeHint().width(), width);
            box.setGeometry(0, 0, width, 400);
            testing_support::settleLayouts();
            EXPECT_GE(box.field()->width(), ComposerBox::kLeastFieldWidth)
                << describeIn(box.field(), &box).toStdString();
            for (auto* part : {static_cast<QWidget*>(box.findChild<ExpertBox*>()),
                     static_cast<QWidget*>(box.findChild<QPushButton*>(QStringLiteral("expertField"))),
                     static_cast<QWidget*>(box.findChild<QPushButton*>(QStringLiteral("attachButton"))),
                     static_cast<QWidget*>(box.sendButton())}) {
                EXPECT_TRUE(testing_support::wholeInSight(part, &box)) << describeIn(part, &box).toStdString();
                EXPECT_GE(part->width(), part->minimumSizeHint().width()) << describeIn(part, &box).toStdString();
            }
            EXPECT_EQ(box.findChild<QPushButton*>(QStringLiteral("expertField"))->width(), 180);
            // The rectangle is a band over the full width of the box at the field's height. A send
            // button that meets it shares some pixel row with the field, so it has not dropped
            // below with the picker.
            EXPECT_TRUE(
                testing_support::rectIn(box.sendButton(), &box)
                    .intersects(QRect(0, testing_support::rectIn(box.field(), &box).y(), width, box.field()->height())))
                << describeIn(box.sendButton(), &box).toStdString() << describeIn(box.field(), &box).toStdString();
        }
    }
}

// The row of switches under a narrow box scrolls sideways and shows whole controls only: at every
// scroll position each control is in its view whole or not at all, and each is shown whole at some
// position.
TEST(ComposerBox, ItsSwitchesRowShowsWholeControlsOnlyAtEveryScroll)
{
    for (const auto kind : {ComposerBox::Kind::NewSession, ComposerBox::Kind::Report}) {
        QWidget host;
        ComposerBox box(kind, &host);
        box.setPicker(new ExpertBox);
        host.resize(800, 400);
        host.show();
        // Counts the widths at which the row can scroll. If it stayed 0, the scroll loop would
        // have tested position 0 alone and proved little.
        int scrolled = 0;
        for (const int width : {240, 300, 360, 420}) {
            SCOPED_TRACE(testing::Message() << int(kind) << " at " << width);
            box.setGeometry(0, 0, width, 400);
            testing_support::settleLayouts();
            auto* row = box.findChild<SideScrollRow*>();
            ASSERT_NE(row, nullptr);
            QScrollBar* bar = row->horizontalScrollBar();
            scrolled += bar->maximum() > 0 ? 1 : 0;
            QSet<const QWidget*> seenWhole;
            // Runs 5 past the maximum and clamps, so the end position is tested too: a maximum of
            // 12 gives 0, 5, 10 and 12. A maximum of 0 still gives one pass.
            for (int value = 0; value < bar->maximum() + 5; value += 5) {
                bar->setValue(std::min(value, bar->maximum()));
                testing_support::settleLayouts();
                const QWidget* view = row->viewport();
                for (const QWidget* control : row->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (!control->isVisibleTo(row))
                        continue;
                    const QRect placed = testing_support::rectIn(control, view);
                    const QRect shown = view->rect().intersected(placed);
                    // A control 30 pixels wide with 10 of them in view fails here, since its
                    // visible part is neither empty nor the whole.
                    EXPECT_TRUE(shown.isEmpty() || shown == placed)
                        << "at " << value << ": " << testing_support::describeIn(control, view).toStdString();
                    if (shown == placed)
                        seenWhole.insert(control);
                }
            }
            // Catches a control that the loop above found hidden at every position, which its own
            // check accepts. Controls switched off for this kind are exempt.
            for (const QWidget* control : row->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(!control->isVisibleTo(row) || seenWhole.contains(control))
                    << testing_support::describeIn(control, row).toStdString();
        }
        EXPECT_GT(scrolled, 0) << int(kind); // the row does not fit somewhere
    }
}
