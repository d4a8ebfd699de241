// The IM side's translation tables and the lookup chain by locale.
#include "res/str_res.h"
#include "res/translation_service.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

using namespace velmora_common;

namespace {

// Checks the texts the program shows for a given locale, from the raw key tables up to Qt's own
// widgets. The current locale is static state behind the lookups, the StrRes getters, the default
// QLocale and Qt's dialogs, so one call to setCurrentLocale steers them all. Tests that depend on
// it set it before they read a text or build a widget, and the fixture clears it after each one.
class TranslationTest : public ::testing::Test {
protected:
    void TearDown() override { TranslationService::setCurrentLocale(std::nullopt); }
};

TEST_F(TranslationTest, TablesHoldEveryKeyInOneOrder)
{
    const QStringList zh = TranslationService::keys(QStringLiteral("zh_CN"));
    const QStringList en = TranslationService::keys(QStringLiteral("en_US"));
    // The totals are exact, so adding or removing a key means changing these numbers as well as
    // both tables.
    EXPECT_EQ(zh.size(), 524);
    EXPECT_EQ(en.size(), 522);
    // Two keys exist in Chinese only: 524 - 2 = 522. Once they are taken out, the lists must match
    // in order, not just in content.
    QStringList zhWithoutTwo = zh;
    zhWithoutTwo.removeAll(QStringLiteral("menuKb"));
    zhWithoutTwo.removeAll(QStringLiteral("menuCp"));
    EXPECT_EQ(zhWithoutTwo, en);
    // A set drops repeats, so equal sizes mean that no Chinese key occurs twice. As the English
    // list equals the Chinese one without two keys, this covers it as well.
    EXPECT_EQ(QSet<QString>(zh.begin(), zh.end()).size(), zh.size());
}

struct LookupCase {
    const char* locale; // nullptr: no current locale
    const char* key;
    const char* expected;
};

TEST_F(TranslationTest, LookupFollowsLocaleThenLanguageThenChinese)
{
    // en_GB has no table of its own and uses the English one; German and French end at Chinese.
    // The fall-back works key by key: menuKb is missing in English and comes back in Chinese. A
    // key in no table is returned as it is, and so is a known key while no locale is set.
    // Placeholders stay unfilled here.
    const LookupCase cases[] = {
        {"zh_CN", "picture", "图片"},
        {"zh_TW", "picture", "图片"},
        {"en_US", "picture", "Picture"},
        {"en_GB", "picture", "Picture"},
        {"de_DE", "picture", "图片"},
        {"fr_FR", "callVideo", "视频通话"},
        {"en_US", "menuKb", "知识库"},
        {"en_US", "menuCp", "生成项目"},
        {"en_US", "menuKg", "Knowledge"},
        {"en_US", "aRevokeBMsg", "%s withdrew %s's message"},
        {"zh_CN", "deletedByFriendHint", "%s开启了好友验证，你还不是他的好友 "},
        {"zh_CN", "upgradeVersion", "检测到一个新的可用版本%s，你当前版本是%s"},
        {"zh_CN", "pictrue", "pictrue"},
        {"en_US", "noSuchKey", "noSuchKey"},
        {nullptr, "picture", "picture"},
    };
    for (const auto& c : cases) {
        // A null locale in a row becomes an empty optional, which is a state of its own and not
        // the same as Chinese.
        TranslationService::setCurrentLocale(
            c.locale ? std::optional(QLocale(QString::fromLatin1(c.locale))) : std::nullopt);
        EXPECT_EQ(TranslationService::tr(QString::fromLatin1(c.key)), QString::fromUtf8(c.expected))
            << (c.locale ? c.locale : "none") << " " << c.key;
    }
}

TEST_F(TranslationTest, GettersAndDirectKeysReadTheCurrentLanguage)
{
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("en_US")));
    // The underscore is there because delete is a reserved word in C++.
    EXPECT_EQ(StrRes::delete_(), QStringLiteral("Delete"));
    EXPECT_EQ(StrRes::byKey(QStringLiteral("hangUp")), QStringLiteral("Hang Up"));
    EXPECT_EQ(StrRes::saveSuccessfully(), QStringLiteral("Saved Successfully"));
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    // The same getter is read on both sides of the switch, so a getter that kept its first text
    // would fail.
    EXPECT_EQ(StrRes::saveSuccessfully(), QStringLiteral("保存成功"));
    EXPECT_EQ(StrRes::byKey(QStringLiteral("microphone")), QStringLiteral("麦克风"));
}

// Calendars, numbers and dates speak the language of the texts: the device's when a table has
// it, else Chinese.
TEST_F(TranslationTest, TheApplicationLocaleFollowsTheTablesInUse)
{
    // The application takes the locale of the table in use, not the device's: en_GB becomes en_US
    // and zh_TW becomes zh_CN. No locale, C and German all end at Chinese.
    const struct {
        std::optional<const char*> device;
        const char* application;
        const char* january;
    } cases[] = {{std::nullopt, "zh_CN", "一月"}, {"C", "zh_CN", "一月"}, {"de_DE", "zh_CN", "一月"},
        {"zh_TW", "zh_CN", "一月"}, {"en_GB", "en_US", "January"}, {"en_US", "en_US", "January"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.value_or("none"));
        TranslationService::setCurrentLocale(
            c.device ? std::optional(QLocale(QString::fromLatin1(*c.device))) : std::nullopt);
        EXPECT_EQ(QLocale().name(), QString::fromLatin1(c.application));
        // The calendar is built after the switch, so it starts out with the new default locale.
        EXPECT_EQ(QCalendarWidget().locale().monthName(1), QString::fromUtf8(c.january));
    }
}

TEST_F(TranslationTest, PlaceholdersAreFilledInOrder)
{
    EXPECT_EQ(StrRes::fill(QStringLiteral("%s 撤回了 %s 的消息"), {QStringLiteral("甲"), QStringLiteral("你")}),
        QStringLiteral("甲 撤回了 你 的消息"));
    // With too few values the marks left over vanish: the second one leaves nothing behind.
    EXPECT_EQ(StrRes::fill(QStringLiteral("a%sb%s"), {QStringLiteral("1")}), QStringLiteral("a1b"));
    // A value that itself contains a mark is not filled again, and surplus values are ignored. A
    // name typed by a user can therefore hold "%s" without shifting the others.
    EXPECT_EQ(StrRes::fill(QStringLiteral("%s"), {QStringLiteral("%s"), QStringLiteral("x")}), QStringLiteral("%s"));
    EXPECT_EQ(StrRes::fill(QStringLiteral("no marks"), {QStringLiteral("x")}), QStringLiteral("no marks"));
}

// Qt's own dialogs speak Chinese with the texts: the file dialog's labels, buttons, column heads
// and the kinds of the entries it lists hold no English word.
TEST_F(TranslationTest, QtsFileDialogSpeaksChinese)
{
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("资料")));
    // One folder and one file give both kinds of entry. The file has no ending, because its
    // letters could show up in the kind column and look like English.
    QFile file(dir.filePath(QStringLiteral("说明")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("选择文件"), dir.path());
    // A native dialog has no Qt child widgets to search, so Qt's own one is forced.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dir.path());
    // The model reads the folder in the background; rows read too early would be missing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->rowCount(folder) == 2; }));

    QStringList texts;
    // Column 2 holds the kind of each entry. The names in column 0 are not collected.
    for (int row = 0; row < 2; ++row)
        texts << model->index(row, 2, folder).data().toString();
    for (int column = 0; column < model->columnCount(folder); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    // Tool tips are read too, since a button that shows just an icon has its words there.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QComboBox* box : dialog.findChildren<QComboBox*>()) {
        // This box lists real paths, whose folder names may well hold Latin letters.
        if (box->objectName() == QLatin1String("lookInCombo"))
            continue; // the folders of the path
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    // Two Latin letters in a row count as a word. A single one is allowed, such as the N in a
    // shortcut mark "(&N)".
    const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& text : texts)
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
}

} // namespace
