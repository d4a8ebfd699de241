// The theme at run time: the stored choice read at start, the dark-mode switch stored and kept
// over a restart, and the open pages restyled at once.
#include "ucenter_fixture.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/ios_switch.h"
#include "pages/ucenter/system_set/system_set_page.h"

#include <QTest>

TEST_F(UcenterTest, TheStoredChoiceGivesTheThemeIgnoringCaseAndOnlyTrueIsDark)
{
    ASSERT_TRUE(LoacalStorage::instance().init(storagePath()));
    const struct {
        std::optional<const char*> stored;
        bool dark;
    } cases[] = {{std::nullopt, false}, {"TRUE", true}, {"true", true}, {"1", false}, {"false", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing)"));
        if (c.stored)
            Global::setStorageStrModel(QStringLiteral("isDark"), *c.stored);
        else
            LoacalStorage::instance().remove(QStringLiteral("isDark"));
        const DarkThemeProvider provider;
        EXPECT_EQ(provider.isDark(), c.dark);
        EXPECT_EQ(provider.themeData().dark, c.dark);
    }
}

TEST_F(UcenterTest, TheDarkModeSwitchRestylesTheOpenPagesAtOnceAndIsStored)
{
    UcenterPage* ucenter = openUcenter();
    ASSERT_NE(ucenter, nullptr);
    AppMainPage* main = currentPage<AppMainPage>();
    QWidget* board = main->bodies()->widget(1);
    const QString lightGround = QStringLiteral("#f7f8fc");
    const QString darkGround = QStringLiteral("#2b2b29");
    EXPECT_TRUE(ucenter->styleSheet().contains(lightGround));

    // The settings page opened over the main window's route keeps both alive.
    Router::instance().toNamed(QStringLiteral("/system_set"));
    ASSERT_TRUE(onRoute("/system_set"));
    auto* settings = currentPage<SystemSetPage>();
    ASSERT_NE(settings, nullptr);
    IosSwitch* dark = settings->toggle(QStringLiteral("黑夜模式"));
    ASSERT_NE(dark, nullptr);
    EXPECT_FALSE(dark->isChecked());
    QTest::mouseClick(dark, Qt::LeftButton);

    EXPECT_TRUE(Registry::instance().find<DarkThemeProvider>()->isDark());
    EXPECT_EQ(Global::getStorageStrModel(QStringLiteral("isDark")), QStringLiteral("true"));
    for (QWidget* page : {static_cast<QWidget*>(ucenter), board, static_cast<QWidget*>(settings)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_TRUE(page->styleSheet().contains(darkGround));
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x2B, 0x2B, 0x29));

    // A restart reads the stored choice.
    EXPECT_TRUE(DarkThemeProvider().isDark());
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(Global::getStorageStrModel(QStringLiteral("isDark")), QStringLiteral("false"));
    EXPECT_FALSE(DarkThemeProvider().isDark());
    EXPECT_TRUE(ucenter->styleSheet().contains(lightGround));
}
