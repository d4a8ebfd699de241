// The chat's marks and controls in each theme, read from their pixels against the ground they are
// drawn on: the failure marks, the expert picker's several-experts row and the composer's clip.
#include "../project_pages/pages_fixture.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/chat/composer_box.h"
#include "components/chat/expert_box.h"
#include "components/chat/failure_mark.h"

#include "painted_contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

// Switches the application's theme for a test. Provider and palette are process-wide, so the
// palette from before is kept and put back.
class ThemeColoursTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        lightPalette = QApplication::palette();
    }
    static void useTheme(bool dark)
    {
        // The provider is registered and switched first, so that currentTheme() in the next line
        // already gives the wanted theme to the application.
        Registry::instance().put(std::make_unique<DarkThemeProvider>())->switchTheme(dark);
        applyApplicationTheme(currentTheme());
    }
    void TearDown() override
    {
        QApplication::setPalette(lightPalette);
        PagesTest::TearDown();
    }

    // The palette as the base fixture left it, read before useTheme() changes it.
    QPalette lightPalette;
};

// The check box's text, without its box.
QImage textOf(QCheckBox* box)
{
    // The style is asked where the text lies within the check box. The box beside it has colours
    // of its own and would otherwise count in the contrast.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return painted_contrast::seen(box).copy(text);
}

TEST_F(ThemeColoursTest, InTheDarkThemeTheMarksAndTheSeveralExpertsRowRead)
{
    useTheme(true);
    QWidget page;
    // Makes the page paint its background, so the marks are measured against the theme's ground.
    page.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&page);
    QWidget* unsent = failure_mark::unsent([] {}, &page);
    QWidget* cut = failure_mark::cut(QStringLiteral("网络中断"), &page);
    column->addWidget(unsent);
    column->addWidget(cut);
    page.resize(600, 500);
    page.show();

    ExpertBox box;
    box.setState({.expertList
        = Json::array({Json{{"value", "7"}, {"label", "能耗专家"}}, Json{{"value", "多专家"}, {"label", "多专家"}}}),
        .expertId = "7",
        .pickerText = "能耗专家",
        .openExpert = false,
        .answering = false});
    // Owned by the test, and destroyed before the box that built it. popup() returns at once,
    // unlike exec(), so the test can go on while the menu is open.
    std::unique_ptr<QMenu> menu(box.buildMenu());
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));

    auto* several = menu->findChild<QCheckBox*>(QStringLiteral("severalExpertsSwitch"));
    ASSERT_NE(several, nullptr);
    ASSERT_TRUE(waitUntil([&] { return unsent->isVisible() && several->isVisible(); }));
    const std::pair<const char*, QImage> cases[] = {
        {"发送失败", painted_contrast::seen(unsent->findChild<QLabel*>())},
        {"回答不完整", painted_contrast::seen(cut)},
        {"多专家", textOf(several)},
    };
    // Each image is measured apart, so a failure names the text that is too faint.
    for (const auto& [what, image] : cases) {
        SCOPED_TRACE(what);
        EXPECT_GE(painted_contrast::inkRatio(image), 4.5);
    }
}

TEST_F(ThemeColoursTest, TheComposersClipReadsInBothThemes)
{
    // The page is built anew after each switch, so the clip takes its colours from the theme of
    // its round.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        useTheme(dark);
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        auto* composer = new ComposerBox(ComposerBox::Kind::NewSession, &page);
        column->addWidget(composer);
        page.resize(600, 400);
        page.show();
        auto* clip = composer->findChild<QPushButton*>(QStringLiteral("attachButton"));
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(waitUntil([&] { return clip->isVisible(); }));
        EXPECT_GE(painted_contrast::inkRatio(painted_contrast::seen(clip)), 3);
        // Takes the provider out of the registry, so the next round and later tests do not find
        // this one's.
        Registry::instance().remove<DarkThemeProvider>({}, true);
    }
}

} // namespace
