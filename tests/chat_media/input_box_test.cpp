// The chat input box: Enter and Shift+Enter, panel switches, the AI button's opacity, the quote
// strip, the disabled and multi-select faces, and Ctrl+V with files or an image.
#include "utils/private_files.h"
#include "widgets/chat/input/chat_input_box.h"
#include "widgets/image_view.h"

#include "await.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::waitUntil;
using velmora_common::ChatInputBox;
using velmora_common::ChatInputBoxInputs;
using velmora_common::PrivateFiles;

namespace {

// Drives a real ChatInputBox with key and mouse events and checks what it shows and what it
// reports. The fixture builds the box with callbacks that write into its own lists and counter, so
// a test acts on the box and then reads sent, pasted, ai or quoteTaps. The box is shown, activated
// and focused before a test body runs, because the focus checks depend on it. Modifier keys are
// pressed and released as keys of their own around the key they modify, as on a real keyboard.
class InputBoxTest : public ::testing::Test {
protected:
    InputBoxTest()
    {
        ChatInputBoxInputs inputs;
        inputs.onSend = [this](const QString& text) { sent << text; };
        inputs.onPasteFile = [this](const QString& path) { pasted << path; };
        inputs.onClearQuote = [this] { ++quoteTaps; };
        inputs.onTapAi = [this](const QString& text) { ai << text; };
        // The toolbox and the emoji view are passed as factories that make a new widget per call,
        // while the voice bar and the multi-select toolbox are handed over ready made.
        inputs.toolbox = [] { return new QWidget; };
        inputs.emojiView = [](QTextEdit*) { return new QWidget; };
        inputs.voiceRecordBar = new QWidget;
        inputs.multiSelectToolbox = new QWidget;
        box = std::make_unique<ChatInputBox>(std::move(inputs));
        box->resize(600, 300);
        box->show();
        // A widget has keyboard focus only inside the active window, so without this the
        // hasFocus() checks could not hold.
        QApplication::setActiveWindow(box.get());
        box->textField()->setFocus();
    }

    std::unique_ptr<ChatInputBox> box;
    QStringList sent;
    QStringList pasted;
    QStringList ai;
    int quoteTaps = 0;
};

TEST_F(InputBoxTest, EnterSendsTheTrimmedTextAndShiftEnterBreaksTheLine)
{
    QWidget* field = box->textField();
    // Enter on an empty field is reported as well, with an empty text; it is the first entry
    // expected in sent.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, QStringLiteral("  hi "));
    QTest::keyPress(field, Qt::Key_Shift);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyRelease(field, Qt::Key_Shift);
    // Shift+Enter adds the break and sends nothing, and the field keeps its spaces; trimming
    // happens on the way to onSend, where "  hi \n" becomes "hi".
    EXPECT_EQ(box->textField()->toPlainText(), QStringLiteral("  hi \n"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList({QString(), QStringLiteral("hi")}));

    // A selected range becomes one line break, the caret right after it.
    box->textField()->setPlainText(QStringLiteral("abcdef"));
    // Positions 1 to 4 select "bcd". Replacing it with one break leaves "a\nef", and the caret
    // stands at 2, after "a" and the break.
    QTextCursor cursor = box->textField()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    box->textField()->setTextCursor(cursor);
    box->insertNewLineAtCursor();
    EXPECT_EQ(box->textField()->toPlainText(), QStringLiteral("a\nef"));
    EXPECT_EQ(box->textField()->textCursor().position(), 2);
}

TEST_F(InputBoxTest, SpacesShowTheSendButtonAndTheAiButtonBrightens)
{
    // isVisibleTo() asks whether the button would show if the box did, so the result does not
    // depend on the window system.
    EXPECT_FALSE(box->sendButton()->isVisibleTo(box.get()));
    EXPECT_DOUBLE_EQ(box->aiOpacity(), 0.4);
    QTest::keyClicks(box->textField(), QStringLiteral("  "));
    // Two spaces count as text here, although trimming leaves nothing of them: the send button
    // appears and its click reports an empty string.
    EXPECT_TRUE(box->hasText());
    EXPECT_TRUE(box->sendButton()->isVisibleTo(box.get()));
    EXPECT_DOUBLE_EQ(box->aiOpacity(), 1.0);
    QTest::mouseClick(box->sendButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(sent, QStringList{QString()});
    QTest::mouseClick(box->aiButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ai, QStringList{QString()});
}

TEST_F(InputBoxTest, PanelSwitches)
{
    box->onTapEmoji();
    EXPECT_TRUE(box->emojiVisible());
    EXPECT_NE(box->emojiPanel(), nullptr);
    box->onTapEmoji(); // no toggle
    EXPECT_TRUE(box->emojiVisible());
    // Focus returning to the field closes the emoji panel; a second onTapEmoji() does not, as
    // checked above.
    box->textField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return !box->emojiVisible(); }));
    EXPECT_EQ(box->emojiPanel(), nullptr);

    box->toggleToolbox();
    EXPECT_TRUE(box->toolboxVisible());
    // Opening the toolbox takes the focus from the field, and closing it below gives the focus
    // back.
    EXPECT_FALSE(box->textField()->hasFocus());
    // It enters faded out and lowered, and rests in place 200 ms later.
    QWidget* toolbox = box->toolboxPanel();
    ASSERT_TRUE(toolbox);
    const auto* entering = qobject_cast<QGraphicsOpacityEffect*>(toolbox->graphicsEffect());
    ASSERT_TRUE(entering);
    // This has to be read before the event loop runs again, while the fade has hardly begun.
    EXPECT_LT(entering->opacity(), 0.5);
    // The opacity effect is removed when the entrance ends, so its absence marks the end of the
    // animation.
    ASSERT_TRUE(waitUntil([&] { return !toolbox->graphicsEffect(); }));
    EXPECT_EQ(toolbox->contentsMargins().top(), toolbox->contentsMargins().bottom());
    box->toggleToolbox();
    EXPECT_FALSE(box->toolboxVisible());
    EXPECT_TRUE(box->textField()->hasFocus());

    QTest::keyClicks(box->textField(), QStringLiteral("draft"));
    box->onTapSpeak();
    EXPECT_TRUE(box->voiceMode());
    // The draft survives voice mode, so the send button stays and the text is back with the
    // keyboard.
    EXPECT_TRUE(box->sendButton()->isVisibleTo(box.get()));
    box->onTapLeftKeyboard();
    EXPECT_FALSE(box->voiceMode());
    EXPECT_EQ(box->textField()->toPlainText(), QStringLiteral("draft"));
}

TEST_F(InputBoxTest, QuoteStripDisabledBoxAndMultiSelect)
{
    box->setQuoteText(QStringLiteral("回复：你好"));
    EXPECT_TRUE(box->quoteStrip()->isVisibleTo(box.get()));
    QTest::mouseClick(box->quoteStrip(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(quoteTaps, 1);
    box->setQuoteText(QString());
    EXPECT_FALSE(box->quoteStrip()->isVisibleTo(box.get()));

    // The toolbox is opened first so that multi-select has something to hide and bring back. Its
    // panel must still exist while hidden, since the check below calls a method on it.
    box->toggleToolbox();
    box->setMultiSelect(true);
    EXPECT_FALSE(box->bar()->isVisibleTo(box.get()));
    EXPECT_FALSE(box->toolboxPanel()->isVisibleTo(box.get()));
    box->setMultiSelect(false);
    EXPECT_TRUE(box->toolboxVisible()); // as it was left
    EXPECT_TRUE(box->toolboxPanel()->isVisibleTo(box.get()));

    box->setDisabled(true);
    EXPECT_TRUE(box->disabledBox()->isVisibleTo(box.get()));
    EXPECT_FALSE(box->bar()->isVisibleTo(box.get()));
}

TEST_F(InputBoxTest, CtrlVPastesFilesInOrderOrTheImageToItsOwnPrivateFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    QFile(a).open(QIODevice::WriteOnly);
    QFile(b).open(QIODevice::WriteOnly);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // Files and an image are on the clipboard together; the expected result is the two paths
    // alone, so files win over the image.
    files->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(files);

    QWidget* field = box->textField();
    QTest::keyPress(field, Qt::Key_Control);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(field, Qt::Key_Control);
    EXPECT_EQ(pasted, QStringList({a, b}));
    EXPECT_TRUE(box->textField()->toPlainText().isEmpty());

    pasted.clear();
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    for (int i = 0; i < 2; ++i) {
        QTest::keyPress(field, Qt::Key_Control);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyRelease(field, Qt::Key_Control);
    }
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_NE(pasted[0], pasted[1]); // the second paste does not overwrite the first
    for (const QString& path : pasted) {
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("截图")));
        EXPECT_EQ(QFileInfo(path).absolutePath(), PrivateFiles::appDataDir() + QStringLiteral("/paste"));
        // Masking with the group and other read bits must leave nothing: other accounts cannot
        // read a pasted image.
        EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        EXPECT_FALSE(QImage(path).isNull());
    }

    // Control released first: V types a "v".
    pasted.clear();
    // The clipboard still holds the image, so a box that went on treating Control as held would
    // paste it here instead of typing.
    QTest::keyPress(field, Qt::Key_Control);
    QTest::keyRelease(field, Qt::Key_Control);
    QTest::keyClick(field, Qt::Key_V);
    EXPECT_TRUE(pasted.isEmpty());
    EXPECT_EQ(box->textField()->toPlainText(), QStringLiteral("v"));
}

} // namespace
