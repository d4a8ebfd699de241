/*
 * Checks the way of a mention from the raw text of a message to what the user sees. buildSpans
 * splits raw text into plain and mention spans, and the edit field shows names while keeping the
 * raw tokens and treating each mention as a unit. The read-only text views strip markup, highlight
 * bracket codes, leave mention tokens as written and wrap within the maximum width. Expected texts
 * that depend on the language set the locale and clear it afterwards.
 */
#include "res/translation_service.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/text/at_special_text.h"
#include "widgets/chat/text/chat_text.h"
#include "widgets/chat/text/mention_text_edit.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

// Only this id is known; a token with any other number stays plain text.
const QHash<QString, QString> kMentionNames{{QStringLiteral("10002"), QStringLiteral("周航")}};

class MentionLocale : public ::testing::Test {
protected:
    void SetUp() override { TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN"))); }
    void TearDown() override { TranslationService::setCurrentLocale(std::nullopt); }
};

} // namespace

TEST_F(MentionLocale, BuildSpansTurnsKnownTokensIntoMentions)
{
    // Each span holds the shown text, the raw text, its start in the raw text and whether it is a
    // mention. In the first row "看" takes 1 character and "@10002 " takes 7, so "这里" starts at 8.
    // In the newline row the shown text ends in a space while the raw text keeps the line break.
    const struct {
        const char* text;
        QList<AtSpan> spans;
    } cases[] = {
        {"看@10002 这里", {{"看", "看", 0, false}, {"@周航 ", "@10002 ", 1, true}, {"这里", "这里", 8, false}}},
        {"@AtAllTag 开会", {{"@所有人 ", "@AtAllTag ", 0, true}, {"开会", "开会", 10, false}}},
        {"问@999 一下", {{"问@999 一下", "问@999 一下", 0, false}}},
        {"结尾@123", {{"结尾@123", "结尾@123", 0, false}}},
        {"括号[]留着", {{"括号[]留着", "括号[]留着", 0, false}}},
        {"@10002\n", {{"@周航 ", "@10002\n", 0, true}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(buildSpans(QString::fromUtf8(c.text), kMentionNames), c.spans);
    }
}

TEST(MentionLocaleEnglish, EveryoneFollowsTheLocale)
{
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    // The token for everyone needs no entry in the name map, which is empty here.
    EXPECT_EQ(buildSpans(QStringLiteral("@AtAllTag "), {}).first().shown, QStringLiteral("@Everyone "));
    TranslationService::setCurrentLocale(std::nullopt);
}

TEST_F(MentionLocale, FieldShowsNamesKeepsRawTextAndDeletesMentionsWhole)
{
    MentionTextEdit field;
    field.setAtNameMap(kMentionNames);
    field.setRawText(QStringLiteral("看@10002 @10002 这里"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("看@周航 @周航 这里"));
    EXPECT_EQ(field.rawText(), QStringLiteral("看@10002 @10002 这里"));

    // Typing right after a mention writes plain text.
    QTextCursor cursor = field.textCursor();
    // Positions count the shown text: "看" is 1 character and each "@周航 " is 4, so 9 is right
    // behind the second mention.
    cursor.setPosition(9);
    field.setTextCursor(cursor);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("好"));
    QCoreApplication::sendEvent(&field, &typed);
    EXPECT_EQ(field.rawText(), QStringLiteral("看@10002 @10002 好这里"));

    // Backspace after "好" removes it; the next one the whole second mention.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.rawText(), QStringLiteral("看@10002 这里"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("看@周航 这里"));

    // The cursor does not stay inside a mention; Delete before it removes it whole.
    cursor.setPosition(3);
    field.setTextCursor(cursor);
    // The mention covers positions 1 to 5, so a cursor put at 3 is moved to its end.
    EXPECT_EQ(field.textCursor().position(), 5);
    cursor.setPosition(1);
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.rawText(), QStringLiteral("看这里"));
}

TEST(MatchTextView, StripsMarkupToSingleSpaces)
{
    // Each tag and each entity becomes one space, and neighbouring ones are not merged: "</b>" and
    // "&amp;" leave two spaces before "d".
    EXPECT_EQ(MatchTextView::stripHtmlIfNeeded(QStringLiteral("a<b>c</b>&amp;d")), QStringLiteral("a c  d"));
    EXPECT_EQ(MatchTextView::stripHtmlIfNeeded(QStringLiteral("<img src=x onerror=1>x")), QStringLiteral(" x"));
    // A "<" that opens no tag and an "&" that starts no entity stay as they are.
    EXPECT_EQ(MatchTextView::stripHtmlIfNeeded(QStringLiteral("1 < 2 & 3")), QStringLiteral("1 < 2 & 3"));
}

TEST(MatchTextView, HighlightsBracketCodesAndDrawsMentionTokensAsWritten)
{
    const QList<MatchPiece> expected{
        {QStringLiteral("看"), false}, {QStringLiteral("[]"), true}, {QStringLiteral("@10002 这"), false}};
    // The name map is passed in, yet "@10002" is not replaced and does not form a piece of its
    // own.
    EXPECT_EQ(MatchTextView::matchModel(QStringLiteral("看[]@10002 这"), kMentionNames), expected);

    QString visible;
    // The callback has run by the time the constructor returns, and gets the text with its markup
    // already stripped.
    ChatText text(QStringLiteral("<i>你好</i>[]"), std::nullopt, {}, [&](const QString& t) { visible = t; });
    EXPECT_EQ(visible, QStringLiteral(" 你好 []"));
    EXPECT_EQ(text.pieces().last(), (MatchPiece{QStringLiteral("[]"), true}));
    EXPECT_EQ(patternTypeName(PatternType::atAll), QStringLiteral("PatternType.atAll"));
    EXPECT_EQ(textModelName(TextModel::match), QStringLiteral("TextModel.match"));
}

TEST(MatchTextView, AShortTextIsOnlyAsWideAsItsWords)
{
    ChatText one(QStringLiteral("hello"), std::nullopt, {});
    ChatText two(QStringLiteral("hello hello"), std::nullopt, {});
    EXPECT_GT(one.sizeHint().width(), 0);
    EXPECT_LT(one.sizeHint().width(), two.sizeHint().width());
    // The width hint follows the words and does not fill up to the maximum, so a short bubble
    // stays narrow.
    EXPECT_LT(two.sizeHint().width(), qCeil(maxWidth()));
}

// At every width no line of a bubble begins with a closing mark: the mark stays with the character
// before it.
TEST(MatchTextView, NoLineBeginsWithAClosingMark)
{
    // Each of these marks follows the same ten characters in the message, so all of them are tried
    // in one text.
    const QString marks = QStringLiteral("，。！？、；：”’）》」』】…");
    QString message;
    for (const QChar mark : marks)
        message += QStringLiteral("第三章的市场规模数据") + mark;
    ChatText text(message, std::nullopt, {});
    // Trying each width from 40 to 250 moves the breaks through the text, so that marks come up at
    // the end of a full line.
    for (int width = 40; width <= 250; ++width) {
        text.resize(width, text.heightForWidth(width));
        const QStringList lines = text.lines();
        // The lines put together must give the message again; moving a break may not drop or add a
        // character.
        ASSERT_EQ(lines.join(QString()), message) << width;
        // Starts at 1, since the first line begins with the message itself and not after a break.
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_FALSE(marks.contains(lines[i].front())) << width << ": " << lines[i].toStdString();
    }
}

TEST(MatchTextView, LongWordsWrapAtTheMaximumWidth)
{
    // A single word of 300 letters has no place to break, so the view must split it inside the
    // word to keep to the width.
    const QString word(300, QChar(u'w'));
    ChatText text(word, std::nullopt, {});
    const QSize hint = text.sizeHint();
    EXPECT_LE(hint.width(), qCeil(247.0));
    text.resize(hint);
    const QStringList lines = text.lines();
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), word);
    EXPECT_GT(text.heightForWidth(hint.width()), text.fontMetrics().height());
}
