// The conversation page in the dark theme: the input bar's icons, the names and times over the
// rows and the time chip between them stand out from the ground they are drawn on.
#include "ai_chat_fixture.h"
#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "pages/ai_chat/chat_message_item.h"
#include "widgets/chat/input/chat_input_box.h"
#include "widgets/chat/row/chat_item_container.h"
#include "widgets/image_view.h"

#include "in_sight.h"
#include "painted_contrast.h"

#include <QApplication>

namespace {

TEST_F(AiChatTest, InTheDarkThemeTheBarsIconsAndTheRowsNamesAndTimesRead)
{
    // Applying the theme changes the palette of the whole application, so the earlier one is kept
    // and put back at the end for the tests that follow.
    const QPalette lightPalette = QApplication::palette();
    // The stored choice comes first, then the provider, then the theme is applied, since the last
    // step works from whatever currentTheme() returns by then.
    Global::setStorageStrModel(QStringLiteral("isDark"), QStringLiteral("true"));
    Registry::instance().put(std::make_unique<DarkThemeProvider>());
    applyApplicationTheme(currentTheme());
    window.show();

    im_fixture::control({{"command", "addGroup"}, {"groupID", "night"}, {"groupName", "夜班"}, {"ownerUserID", "peer"},
        {"memberUserIDs", Json::array({user.toStdString(), "peer"})}});
    // The showTime flag in ex asks for the time chip over the row, which the wait below requires
    // along with a visible nickname.
    Json first = text("第一条");
    first["ex"] = Json{{"showTime", true}}.dump();
    receive("peer", first, "night");
    const auto group = await(Velmora::iMManager().conversationManager.getOneConversation(3, "night", {}));
    ChatCom* page = openChat(group);
    velmora_common::ChatItemContainer* row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int index : page->list()->realisedRows())
            if (auto* item = page->list()->rowWidget(index))
                if (auto* container = item->findChild<velmora_common::ChatItemContainer*>();
                    container && container->timeline() && container->nicknameView()->isVisible())
                    row = container;
        return row != nullptr;
    }));

    const struct {
        const char* what;
        QWidget* widget;
        // The lowest contrast accepted: 3 for the icons and 4.5 for text, which needs more to be
        // read.
        double least;
    } cases[] = {
        {"emoji button", page->inputBox()->emojiButton(), 3},
        {"add button", page->inputBox()->addButton(), 3},
        {"name and time", row->nicknameView(), 4.5},
        {"time chip", row->timeline(), 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture is taken of what can be seen, so a widget still partly hidden would give a
        // false ratio.
        ASSERT_TRUE(waitUntil([&] { return testing_support::wholeInSight(c.widget, c.widget->window()); }))
            << c.widget->width() << " x " << c.widget->height();
        QImage seen = painted_contrast::seen(c.widget);
        // Takes 4 pixels off each side and keeps the upper two thirds, so a chip picture of 60 by
        // 30 is measured as 52 by 20.
        if (c.widget == row->timeline()) // inside the chip: not its round corners nor the gap under it
            seen = seen.copy(4, 0, seen.width() - 8, seen.height() * 2 / 3);
        EXPECT_GE(painted_contrast::inkRatio(seen), c.least);
    }
    QApplication::setPalette(lightPalette);
}

} // namespace
