// The emoji panel: appending and the grapheme backspace, the recent list, the generated table.
#include "components/chat/composer_field.h"
#include "config/sp_util.h"
#include "res/fonts.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/chat/emoji/chat_emoji_view.h"
#include "widgets/chat/emoji/emoji_recents.h"
#include "widgets/chat/emoji/emoji_table.h"
#include "widgets/chat/emoji/emoji_text.h"
#include "widgets/chat/text/chat_text.h"
#include "widgets/chat/text/mention_text_edit.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRawFont>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <await.h>
#include <gtest/gtest.h>
#include <manual_timers.h>
#include <missing_tool.h>

using velmora_common::ChatEmojiView;
using velmora_common::EmojiLayout;
using velmora_common::EmojiRecents;
using velmora_common::EmojiTab;
using velmora_common::EmojiTable;
using velmora_common::EmojiText;
using velmora_common::MentionTextEdit;
using velmora_common::SpUtil;

namespace {

struct EmojiBackspaceCase {
    const char16_t* text;
    const char16_t* expected;
};

// The picker's backspace and the message field's Backspace key both take one whole character.
TEST(EmojiTextTest, BackspaceRemovesOneWholeCharacter)
{
    const EmojiBackspaceCase cases[] = {
        {u"", u""},
        {u"ab", u"a"},
        {u"hi\U0001F1E8\U0001F1F3", u"hi"}, // flag
        {u"x\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", u"x"}, // family
        {u"\U0001F600\U0001F44B\U0001F3FD", u"\U0001F600"}, // skin tone
        {u"\u4F60\u597D", u"\u4F60"},
        // Regional indicators pair from the start of their run, whatever stands before them.
        {u"\U0001F600\U0001F1E6\U0001F1EB", u"\U0001F600"},
        {u"\U0001F1E8\U0001F1F3\U0001F1E6\U0001F1EB", u"\U0001F1E8\U0001F1F3"},
        {u"\U0001F1E8\U0001F1F3\U0001F1E6", u"\U0001F1E8\U0001F1F3"}, // a lone indicator
        {u"\U0001F3F3\uFE0F\u200D\U0001F308", u""}, // rainbow flag
        // Joined and variation sequences after other emoji and after a flag.
        {u"\U0001F600\U0001F3F3\uFE0F\u200D\U0001F308", u"\U0001F600"},
        {u"\U0001F600\U0001F3F3\uFE0F\u200D\u26A7\uFE0F", u"\U0001F600"}, // transgender flag
        {u"\U0001F1E6\U0001F1EB\U0001F3F3\uFE0F\u200D\U0001F308", u"\U0001F1E6\U0001F1EB"},
        {u"\U0001F3F3\uFE0F\u200D\U0001F308\U0001F1E6\U0001F1EB", u"\U0001F3F3\uFE0F\u200D\U0001F308"},
        {u"\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467", u"\U0001F600"}, // family of three
        {u"\U0001F600\u2764\uFE0F", u"\U0001F600"}, // red heart
        {u"\U0001F600\U0001F44D\U0001F3FD", u"\U0001F600"}, // thumbs up, skin tone
        {u"\U0001F6001\uFE0F\u20E3", u"\U0001F600"}, // keycap
        {u"a#\uFE0F\u20E3", u"a"},
        {u"\U0001F600\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", u"\U0001F600"},
    };
    for (const auto& item : cases) {
        const QString text = QString::fromUtf16(item.text);
        const QString expected = QString::fromUtf16(item.expected);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(EmojiText::backspace(text), expected);
        if (text.isEmpty())
            continue;
        MentionTextEdit field;
        field.setRawText(QStringLiteral("第一行\n") + text); // the key keeps to the caret's line
        field.moveCursor(QTextCursor::End);
        QTest::keyClick(&field, Qt::Key_Backspace);
        EXPECT_EQ(field.rawText(), QStringLiteral("第一行\n") + expected);
    }
}

// An emoji draws from the colour face (the default face has a monochrome 😀), a flag as one glyph;
// other text does not.
TEST(EmojiTextTest, TheApplicationFontDrawsEmojiInColour)
{
    if (!QFontDatabase::hasFamily(velmora_common::kColorEmojiFamily)
        || !QFontDatabase::hasFamily(velmora_common::kChineseFamily))
        TAVRIX_SKIP_WITHOUT("the colour emoji and Chinese faces");
    QFont font = velmora_common::withColorEmoji(QFont());
    font.setPixelSize(16);
    const QString text = QString::fromUtf16(u"林晓 12 \U0001F600\U0001F1E8\U0001F1F3");
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int colourGlyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const bool colour = run.rawFont().familyName() == velmora_common::kColorEmojiFamily;
        if (colour)
            colourGlyphs += int(run.glyphIndexes().size());
        else
            EXPECT_EQ(run.rawFont().familyName(), velmora_common::kChineseFamily);
    }
    EXPECT_EQ(colourGlyphs, 2); // a face and a national flag
}

class EmojiPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoacalStorage::instance().init(dir.filePath(QStringLiteral("sp.db"))));
        SpUtil::instance().init();
    }
    void TearDown() override
    {
        SpUtil::instance().resetForTests();
        LoacalStorage::resetForTests();
    }

    QTemporaryDir dir;
};

TEST_F(EmojiPanelTest, ChoosingAppendsAtTheEndAndBackspaceGoesThroughTheField)
{
    QTextEdit field;
    field.setPlainText(QStringLiteral("hello"));
    QTextCursor caret = field.textCursor();
    caret.setPosition(2);
    field.setTextCursor(caret);
    ChatEmojiView panel(&field);

    emit panel.layoutView()->emojiSelected(QString::fromUtf16(u"\U0001F1E8\U0001F1F3"));
    EXPECT_EQ(field.toPlainText(), QString::fromUtf16(u"hello\U0001F1E8\U0001F1F3"));
    EXPECT_EQ(field.textCursor().position(), 9);

    panel.layoutView()->backspaceButton()->click();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("hello"));
    EXPECT_EQ(field.textCursor().position(), 5);
    field.clear();
    panel.layoutView()->backspaceButton()->click();
    EXPECT_TRUE(field.toPlainText().isEmpty());
}

TEST_F(EmojiPanelTest, OpensOnRecentsAndKeepsTheNewestFirst)
{
    QTextEdit field;
    {
        ChatEmojiView panel(&field);
        EXPECT_EQ(panel.layoutView()->currentTab(), EmojiTab::recent);
        EXPECT_FALSE(panel.layoutView()->noRecents()->isHidden());
        EXPECT_EQ(panel.layoutView()->noRecents()->text(), QStringLiteral("No Recents"));
        EXPECT_EQ(panel.layoutView()->tabs()->count(), EmojiTable::kTabCount);

        panel.layoutView()->showTab(EmojiTab::smileys);
        QListWidget* grid = panel.layoutView()->grid();
        ASSERT_GT(grid->count(), 100);
        emit grid->itemClicked(grid->item(0));
        emit grid->itemClicked(grid->item(1));
        emit grid->itemClicked(grid->item(0));
        EXPECT_EQ(EmojiRecents::load(), QStringList({grid->item(0)->text(), grid->item(1)->text()}));
    }
    // The list outlives the panel; a new one opens on it.
    ChatEmojiView again(&field);
    EXPECT_EQ(again.layoutView()->grid()->count(), 2);
    EXPECT_TRUE(again.layoutView()->noRecents()->isHidden());

    for (int i = 0; i < 40; ++i)
        EmojiRecents::remember(QString::number(i));
    const QStringList recents = EmojiRecents::load();
    EXPECT_EQ(recents.size(), EmojiRecents::kMax);
    EXPECT_EQ(recents.first(), QStringLiteral("39"));
}

// Seven columns whatever the width, a viewport that seven cells fill exactly included.
TEST_F(EmojiPanelTest, TheGridKeepsSevenColumnsAtEveryWidth)
{
    QTextEdit field;
    ChatEmojiView panel(&field);
    panel.layoutView()->showTab(EmojiTab::smileys);
    QListWidget* grid = panel.layoutView()->grid();
    panel.show();
    for (int width = 380; width <= 460; ++width) {
        panel.resize(width, 400);
        QCoreApplication::sendPostedEvents();
        grid->doItemsLayout();
        const int firstRow = grid->visualItemRect(grid->item(0)).top();
        int columns = 0;
        while (columns < grid->count() && grid->visualItemRect(grid->item(columns)).top() == firstRow)
            ++columns;
        EXPECT_EQ(columns, velmora_common::EmojiLayout::kColumns)
            << "panel " << width << ", viewport " << grid->viewport()->width();
    }
}

// A press held for the long-press time on an emoji with skin tones offers them; one released a
// step sooner offers nothing.
TEST_F(EmojiPanelTest, AHeldPressOffersTheSkinTones)
{
    using std::chrono::milliseconds;
    ManualTimers time;
    QTextEdit field;
    ChatEmojiView panel(&field);
    EmojiLayout* picker = panel.layoutView();
    picker->showTab(EmojiTab::smileys);
    panel.resize(420, 400);
    panel.show();
    QListWidget* grid = picker->grid();
    const QString wave = QString::fromUtf16(u"\U0001F44B");
    const QList<QListWidgetItem*> found = grid->findItems(wave, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QCoreApplication::sendPostedEvents();
    grid->doItemsLayout();
    grid->scrollToItem(found.first());
    const QPoint at = grid->visualItemRect(found.first()).center();
    ASSERT_EQ(grid->itemAt(at), found.first());
    // The menu runs its own loop: what it offers is read, and it is closed, once it shows.
    QStringList offered;
    const auto readTheMenuOnceShown = [&] {
        QMetaObject::invokeMethod(
            grid,
            [&] {
                if (auto* menu = picker->findChild<QMenu*>(); menu && menu->isVisible()) {
                    for (const QAction* action : menu->actions())
                        offered << action->text();
                    menu->close();
                }
            },
            Qt::QueuedConnection);
    };

    readTheMenuOnceShown();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    time.advance(EmojiLayout::kLongPress - milliseconds(1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    time.advance(EmojiLayout::kLongPress);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(offered.isEmpty());

    readTheMenuOnceShown();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    time.advance(EmojiLayout::kLongPress);
    EXPECT_EQ(offered, QStringList{wave} + EmojiLayout::variantsOf(found.first()));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

TEST(EmojiTableTest, TabsHoldTheirEmojiWithSkinTones)
{
    const QList<EmojiTable::Entry> smileys = EmojiTable::tab(EmojiTab::smileys);
    ASSERT_FALSE(smileys.isEmpty());
    EXPECT_EQ(smileys.first().emoji, QString::fromUtf16(u"\U0001F600"));
    const auto wave = std::find_if(smileys.begin(), smileys.end(),
        [](const EmojiTable::Entry& entry) { return entry.emoji == QString::fromUtf16(u"\U0001F44B"); });
    ASSERT_NE(wave, smileys.end());
    EXPECT_EQ(wave->variants.size(), 5);
    EXPECT_EQ(wave->variants.first(), QString::fromUtf16(u"\U0001F44B\U0001F3FB"));
    const QList<EmojiTable::Entry> flags = EmojiTable::tab(EmojiTab::flags);
    EXPECT_TRUE(std::any_of(flags.begin(), flags.end(),
        [](const EmojiTable::Entry& entry) { return entry.emoji == QString::fromUtf16(u"\U0001F1E8\U0001F1F3"); }));
    EXPECT_TRUE(EmojiTable::tab(EmojiTab::recent).isEmpty());
}

} // namespace

namespace {

bool emojiFacesInstalled()
{
    return QFontDatabase::hasFamily(velmora_common::kColorEmojiFamily)
        && QFontDatabase::hasFamily(velmora_common::kChineseFamily);
}

// The glyphs drawn from the colour emoji face and from any other.
struct DrawnGlyphs {
    int colour = 0;
    int other = 0;
};

DrawnGlyphs countGlyphs(const QList<QGlyphRun>& runs)
{
    DrawnGlyphs drawn;
    for (const QGlyphRun& run : runs)
        (run.rawFont().familyName() == velmora_common::kColorEmojiFamily ? drawn.colour : drawn.other)
            += int(run.glyphIndexes().size());
    return drawn;
}

DrawnGlyphs drawnWith(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return countGlyphs(layout.glyphRuns());
}

// The glyphs of a text field's first block: its text in the field's font with the formats its
// layout was given.
DrawnGlyphs drawnInField(QTextDocument& document)
{
    testing_support::deliverQueued(); // the shaper's first pass
    const QTextBlock block = document.firstBlock();
    QTextLayout layout(block.text(), document.defaultFont());
    layout.setFormats(block.layout()->formats());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return countGlyphs(layout.glyphRuns());
}

} // namespace

// Every emoji of the picker, skin tones and sequences joined by U+200D included (the rainbow and
// the transgender flag, families, keycaps), draws as one colour glyph in the picker's cells.
TEST_F(EmojiPanelTest, EverySequenceOfThePickersTableDrawsAsOneGlyph)
{
    if (!emojiFacesInstalled())
        TAVRIX_SKIP_WITHOUT("the colour emoji and Chinese faces");
    QTextEdit field;
    ChatEmojiView panel(&field);
    const QFont font = panel.layoutView()->grid()->font();
    int count = 0;
    QStringList split;
    for (int tab = int(EmojiTab::smileys); tab < EmojiTable::kTabCount; ++tab)
        for (const EmojiTable::Entry& entry : EmojiTable::tab(EmojiTab(tab)))
            for (const QString& emoji : QStringList{entry.emoji} + entry.variants) {
                ++count;
                const DrawnGlyphs drawn = drawnWith(emoji, font);
                if (drawn.colour != 1 || drawn.other != 0)
                    split << emoji;
            }
    EXPECT_GT(count, 1000);
    EXPECT_TRUE(split.isEmpty()) << split.size() << " of " << count << ": "
                                 << split.mid(0, 40).join(QLatin1Char(' ')).toStdString();
}

// In the fields and the bubbles, among other text, a flag sequence is one colour glyph too.
TEST(EmojiTextTest, FlagSequencesAmongTextDrawAsOneGlyphInTheFieldsAndTheBubbles)
{
    if (!emojiFacesInstalled())
        TAVRIX_SKIP_WITHOUT("the colour emoji and Chinese faces");
    const QString text = QString::fromUtf16(u"看\U0001F3F3\uFE0F\u200D\U0001F308和\U0001F3F3\uFE0F\u200D\u26A7\uFE0F");
    MentionTextEdit field;
    field.setRawText(text);
    ComposerField composer;
    composer.setPlainText(text);
    velmora_common::ChatText bubble(text, std::nullopt, {});
    bubble.resize(bubble.sizeHint());
    const struct {
        const char* where;
        DrawnGlyphs drawn;
    } cases[] = {
        {"chat field", drawnInField(*field.document())},
        {"composer field", drawnInField(*composer.document())},
        {"bubble", countGlyphs(bubble.glyphRuns())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.drawn.colour, 2) << c.where; // two flags
        EXPECT_EQ(c.drawn.other, 2) << c.where; // 看 and 和
    }
}
