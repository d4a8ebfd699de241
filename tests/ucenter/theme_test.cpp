// The theme at run time: the stored choice read at start, the dark-mode switch stored and kept
// over a restart, and the open pages restyled at once.
#include "ucenter_fixture.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/ios_switch.h"
#include "pages/ucenter/system_set/system_set_page.h"

#include <QTest>
#include <cmath>

// Checks the theme from the stored choice to the open pages, then the dark palette's legibility by
// arithmetic. The first two tests write or click the isDark entry and build a new
// DarkThemeProvider after it, which stands for a restart because the provider takes its choice
// from storage when constructed. The switch test also follows one click into the registered
// provider, the style sheets and the application palette. The colour helpers serve the last test,
// which starts no application.
TEST_F(UcenterTest, TheStoredChoiceGivesTheThemeIgnoringCaseAndOnlyTrueIsDark)
{
    ASSERT_TRUE(LoacalStorage::instance().init(storagePath()));
    const struct {
        std::optional<const char*> stored;
        bool dark;
    } cases[] = {{std::nullopt, false}, {"TRUE", true}, {"true", true}, {"1", false}, {"false", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing)"));
        // An absent entry and an empty one are separate cases, so nullopt removes the entry
        // instead of storing an empty text.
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
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (QWidget* page : {static_cast<QWidget*>(ucenter), board, static_cast<QWidget*>(settings)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_TRUE(page->styleSheet().contains(darkGround));
    }
    // The palette is checked against the same colour as darkGround, #2b2b29, written as channels.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x2B, 0x2B, 0x29));

    // A restart reads the stored choice.
    EXPECT_TRUE(DarkThemeProvider().isDark());
    // The same switch goes back to light; the entry is then stored as "false", not removed.
    QTest::mouseClick(dark, Qt::LeftButton);
    EXPECT_EQ(Global::getStorageStrModel(QStringLiteral("isDark")), QStringLiteral("false"));
    EXPECT_FALSE(DarkThemeProvider().isDark());
    EXPECT_TRUE(ucenter->styleSheet().contains(lightGround));
}

namespace {

// Relative luminance: 0 for black, 1 for white. The channels are made linear first, because the
// weights hold only for linear light.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// A text colour (maybe see-through) laid on an opaque ground.
QColor laidOn(const QColor& text, const QColor& ground)
{
    // Plain alpha blending per channel: white at alpha 0.5 over black gives 0.5, and an opaque
    // text keeps its own colour.
    const double a = text.alphaF();
    return QColor::fromRgbF(float(text.redF() * a + ground.redF() * (1 - a)),
        float(text.greenF() * a + ground.greenF() * (1 - a)), float(text.blueF() * a + ground.blueF() * (1 - a)));
}

// The lighter luminance goes on top, so the ratio is at least 1 in either order: white on black
// gives 1.05 / 0.05 = 21. The ground's own alpha is not considered, so it has to be opaque.
double contrast(const QColor& text, const QColor& ground)
{
    const double a = luminance(laidOn(text, ground));
    const double b = luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

TEST(DarkThemeText, EveryThemedTextColourReadsOnEveryDarkGround)
{
    const ThemeData theme = ThemeData::darkTheme();
    const std::pair<const char*, QColor> texts[] = {{"onSurface", theme.colorScheme.onSurface},
        {"primaryColor", theme.primaryColor}, {"hintColor", theme.hintColor}, {"linkColor", theme.linkColor},
        {"secondaryTextColor", theme.secondaryTextColor}, {"noteTextColor", theme.noteTextColor},
        {"alertTextColor", theme.alertTextColor}};
    const std::pair<const char*, QColor> grounds[]
        = {{"cardColor", theme.cardColor}, {"canvasColor", theme.canvasColor},
            {"dialogBackgroundColor", theme.dialogBackgroundColor}, {"background", theme.colorScheme.background}};
    for (const auto& [textName, text] : texts)
        for (const auto& [groundName, ground] : grounds) {
            SCOPED_TRACE(std::string(textName) + " on " + groundName);
            // 4.5 is the WCAG AA minimum for text of normal size.
            EXPECT_GE(contrast(text, ground), 4.5);
        }
}
