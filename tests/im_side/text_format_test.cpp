// Time lines, durations, versions, mention-safe trimming and line-break preparation.
#include "extension/str_ext.h"
#include "res/translation_service.h"
#include "utils/im_logger.h"
#include "utils/im_utils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

// Feeds fixed inputs to the text helpers and compares the exact strings that come back. The
// current locale is static state that several helpers read, so the fixture sets Chinese before
// each test and clears it afterwards; a test that loops over locales may leave another one behind.
// Timeline checks pass their own "now", which keeps them independent of the clock. The last test
// swaps Qt's global message handler for one that collects records, and puts the old one back
// before comparing.
class TextFormatTest : public ::testing::Test {
protected:
    void SetUp() override { TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN"))); }
    void TearDown() override { TranslationService::setCurrentLocale(std::nullopt); }
};

// Reads the parts as local time. The "now" values are local as well, so the expected texts do not
// hang on the machine's time zone.
qint64 at(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toMSecsSinceEpoch();
}

// Each row carries its own "now", because one of them needs a new year's morning. The expected
// text is UTF-8.
struct TimelineCase {
    const char* locale;
    qint64 instant;
    QDateTime now;
    const char* expected;
};

TEST_F(TextFormatTest, ChatTimelineByDistanceAndLocale)
{
    const QDateTime wednesday(QDate(2024, 3, 13), QTime(15, 0)); // a Wednesday
    // One day after 31 December 2023: that evening must read as yesterday, although the year
    // differs, so the day is compared before the year.
    const QDateTime newYear(QDate(2024, 1, 1), QTime(9, 0));
    // The weekday form reaches back exactly seven days: from Wednesday 13 March 15:00, the 6th at
    // 15:00 still gets it, and 14:59 gets month and day. Nearness alone is not enough, as Sunday
    // the 10th gets the date too. Another year shows the full date and no time. Outside Chinese
    // the dates use slashes, also for German.
    const TimelineCase cases[] = {
        {"zh_CN", at(2024, 3, 13, 9, 5, 7), wednesday, "09:05"},
        {"zh_CN", at(2024, 3, 12, 23, 10), wednesday, "昨天 23:10"},
        {"zh_CN", at(2023, 12, 31, 22, 0), newYear, "昨天 22:00"},
        {"zh_CN", at(2024, 3, 11, 8, 0), wednesday, "星期一 08:00"},
        {"zh_CN", at(2024, 3, 6, 15, 0), wednesday, "星期三 15:00"},
        {"zh_CN", at(2024, 3, 6, 14, 59), wednesday, "03月06 14:59"},
        {"zh_CN", at(2024, 3, 10, 10, 0), wednesday, "03月10 10:00"},
        {"zh_CN", at(2022, 5, 4, 10, 0), wednesday, "2022年05月04"},
        {"en_US", at(2024, 3, 12, 23, 10), wednesday, "Yesterday 23:10"},
        {"en_US", at(2024, 3, 11, 8, 0), wednesday, "Monday 08:00"},
        {"en_GB", at(2024, 3, 6, 14, 59), wednesday, "03/06 14:59"},
        {"de_DE", at(2022, 5, 4, 10, 0), wednesday, "2022/05/04"},
    };
    for (const auto& c : cases) {
        TranslationService::setCurrentLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(IMUtils::getChatTimeline(c.instant, QStringLiteral("HH:mm"), c.now), QString::fromUtf8(c.expected))
            << c.locale << " " << c.expected;
    }
    // With no locale set at all, the weekday is still written in Chinese.
    TranslationService::setCurrentLocale(std::nullopt);
    EXPECT_EQ(IMUtils::getChatTimeline(at(2024, 3, 11, 8, 0), QStringLiteral("HH:mm"), wednesday),
        QStringLiteral("星期一 08:00"));
    // The time part follows the caller's format: the same instant gave 09:05 in the table and
    // shows its 7 seconds here.
    EXPECT_EQ(IMUtils::getChatTimeline(at(2024, 3, 13, 9, 5, 7), QStringLiteral("HH:mm:ss"), wednesday),
        QStringLiteral("09:05:07"));
}

TEST_F(TextFormatTest, QtsOwnDialogTextsFollowTheLocale)
{
    // Standard dialogs (a rename prompt, a colour picker) say 确定/取消, not OK/Cancel.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    // Switching back must also withdraw the Chinese texts installed for Qt, so that the source
    // text shows again.
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(TextFormatTest, DurationsAndMuteTimes)
{
    // The hour part appears only above 3600 seconds, so exactly one hour reads 60:00. Only the
    // seconds are padded: 3601 gives 1:0:01, and 7325 = 2 x 3600 + 2 x 60 + 5 gives 2:2:05.
    const std::pair<qint64, const char*> hms[] = {
        {0, "0:00"},
        {59, "0:59"},
        {75, "1:15"},
        {3600, "60:00"},
        {3601, "1:0:01"},
        {3660, "1:1:00"},
        {7325, "2:2:05"},
    };
    for (const auto& [seconds, text] : hms)
        EXPECT_EQ(IMUtils::seconds2HMS(seconds), QString::fromLatin1(text)) << seconds;
    // The call timer's form: every part two digits at least.
    const std::pair<qint64, const char*> padded[] = {
        {0, "00:00"}, {1, "00:01"}, {3600, "60:00"}, {3601, "01:00:01"}, {3660, "01:01:00"}, {36000 + 5, "10:00:05"}};
    // Padding widens the parts but leaves the threshold alone: 3600 is still 60:00, and 36005
    // becomes 10:00:05.
    for (const auto& [seconds, text] : padded)
        EXPECT_EQ(IMUtils::seconds2HMS(seconds, true), QString::fromLatin1(text)) << seconds;

    // Zero seconds gives an empty text, not "0 seconds"; callers have to cope with nothing to
    // show.
    EXPECT_EQ(IMUtils::mutedTime(0), QString());
    EXPECT_EQ(IMUtils::mutedTime(86400 + 3600 + 60 + 1), QStringLiteral("1天1小时1分钟1秒"));
    // Parts that are zero are left out: 600 seconds names the minutes alone.
    EXPECT_EQ(IMUtils::mutedTime(600), QStringLiteral("10分钟"));
    // Elsewhere each number stands apart from its unit, which is plural but after 1.
    for (const char* locale : {"en_US", "en_GB"}) {
        TranslationService::setCurrentLocale(QLocale(QLatin1String(locale)));
        // Unlike the timer form, 3600 seconds here is already one hour. Two days and 5 seconds
        // skips the empty hours and minutes.
        const std::pair<qint64, const char*> english[]
            = {{3600, "1 hour"}, {7200, "2 hours"}, {2 * 86400 + 5, "2 days 5 seconds"},
                {86400 + 3600 + 60 + 1, "1 day 1 hour 1 minute 1 second"}, {120 + 30, "2 minutes 30 seconds"}};
        for (const auto& [seconds, text] : english)
            EXPECT_EQ(IMUtils::mutedTime(seconds), QString::fromLatin1(text)) << locale << " " << seconds;
    }
}

TEST_F(TextFormatTest, CompareVersionPartByPartAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Missing parts count as zero, so 1.2 equals 1.2.0. The first differing part decides: 10 beats
    // 9 as a number, and 2 beats 1.99.99 whatever follows.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},
        {"1.2.3", "1.3", -1},
        {"1.6.8", "1.6.10", -1},
        {"1.6", "1.6.0", 0},
        {"2", "1.99.99", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IMUtils::compareVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
    // A part that is not a number throws, on either side. Callers that compare versions from a
    // server have to expect this.
    EXPECT_THROW(IMUtils::compareVersion(QStringLiteral("1.x"), QStringLiteral("1.0")), std::invalid_argument);
    EXPECT_THROW(IMUtils::compareVersion(QStringLiteral("1.0"), QStringLiteral("1.0-beta")), std::invalid_argument);
}

TEST_F(TextFormatTest, SafeTrimKeepsTheSpaceAfterMentions)
{
    // Outer white space goes, except for one space after a mention at the end: "@42" followed by a
    // space and a tab keeps the space and loses the tab. Double spaces inside the text stay.
    const std::pair<const char*, const char*> cases[] = {
        {"  hi @123 ", "hi @123 "},
        {"  word  ", "word"},
        {" @AtAllTag  hello @42 \t", "@AtAllTag  hello @42 "},
        {"@7 ", "@7 "},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(IMUtils::safeTrim(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST_F(TextFormatTest, TextChecksAndAtNames)
{
    EXPECT_EQ(IMUtils::emptyStrToNull(std::nullopt), std::nullopt);
    EXPECT_EQ(IMUtils::emptyStrToNull(QStringLiteral("  ")), std::nullopt);
    // White space decides only whether the text counts as empty; a text with content comes back
    // untrimmed.
    EXPECT_EQ(IMUtils::emptyStrToNull(QStringLiteral(" a ")), QStringLiteral(" a "));
    EXPECT_FALSE(IMUtils::isNotNullEmptyStr(QStringLiteral("\t")));
    EXPECT_TRUE(IMUtils::isNotNullEmptyStr(QStringLiteral("x")));
    EXPECT_TRUE(IMUtils::isUrlValid(QStringLiteral("https://a.cn/x")));
    EXPECT_TRUE(IMUtils::isUrlValid(QStringLiteral("http://a.cn")));
    // The scheme is matched in lower case only, so an address in capitals is refused like an ftp
    // one.
    EXPECT_FALSE(IMUtils::isUrlValid(QStringLiteral("HTTPS://a.cn")));
    EXPECT_FALSE(IMUtils::isUrlValid(QStringLiteral("ftp://a.cn")));
    EXPECT_FALSE(IMUtils::isUrlValid(std::nullopt));
    // The tag for everybody wins over the nickname passed with it; for other ids the nickname is
    // returned.
    EXPECT_EQ(IMUtils::getAtNickname(QStringLiteral("atAllTag"), QStringLiteral("x")), QStringLiteral("所有人"));
    EXPECT_EQ(IMUtils::getAtNickname(QStringLiteral("42"), QStringLiteral("小王")), QStringLiteral("小王"));
}

TEST_F(TextFormatTest, FixAutoLinesSeparatesWholeGraphemes)
{
    // The zero-width space shows nothing but allows a line break, so long runs can wrap between
    // characters.
    const QChar zwsp(0x200B);
    EXPECT_EQ(StrExt::fixAutoLines(QString()), QString());
    // The mark goes between characters only: two letters get one mark, with none at the end.
    EXPECT_EQ(StrExt::fixAutoLines(QStringLiteral("ab")), QStringLiteral("a") + zwsp + QStringLiteral("b"));
    // A family emoji (four people joined by ZWJ) and a flag stay whole.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                                             "\xE2\x80\x8D\xF0\x9F\x91\xA6");
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3");
    // The family is seven code points and the flag two. A mark inside either would split it into
    // separate pictures, so only the two borders get one.
    EXPECT_EQ(
        StrExt::fixAutoLines(QStringLiteral("中") + family + flag), QStringLiteral("中") + zwsp + family + zwsp + flag);
    // Two flags are four regional letters in a row; they must be paired from the start, two and
    // two, with a single mark between the pairs.
    EXPECT_EQ(StrExt::fixAutoLines(flag + flag), flag + zwsp + flag);
    // A letter with a combining accent is one character.
    EXPECT_EQ(StrExt::fixAutoLines(QString::fromUtf8("e\xCC\x81x")), QString::fromUtf8("e\xCC\x81") + zwsp + "x");
}

// A Qt message handler is a plain function and cannot capture variables, so the records go into a
// variable at namespace scope.
QStringList g_records;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    g_records.append(QString::fromLatin1(context.category) + QLatin1Char('|') + message);
}

TEST_F(TextFormatTest, LoggerPrintWritesOneDeveloperRecord)
{
    // Turns on debug output for this category, as filter rules could otherwise drop the record
    // before it reaches the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("Velmora-App.debug=true"));
    g_records.clear();
    const auto previous = qInstallMessageHandler(capture);
    Logger::print(QStringLiteral("x"));
    // Restored before the comparison, so that later messages no longer land in the list.
    qInstallMessageHandler(previous);
    // Comparing the whole list proves that there is exactly one record, in the right category and
    // marked as no error by default.
    EXPECT_EQ(g_records, QStringList{QStringLiteral("Velmora-App|** x, isError [false]")});
}

} // namespace
