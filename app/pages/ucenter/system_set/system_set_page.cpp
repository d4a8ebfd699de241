/*
 * Builds the settings page as two cards of rows and keeps its switches in step with state held
 * elsewhere. A switch sends its change to SystemSetLogic or to the theme provider, and
 * refreshSwitches() reads the current values back from the same places. Entry rows navigate
 * directly or go through the password dialog first. Rows are found again by their title, which
 * therefore serves as a key and must stay unique on the page.
 */
#include "pages/ucenter/system_set/system_set_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/ios_switch.h"
#include "components/common/tap_area.h"
#include "core/controller/im_controller.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/system_set/admin_password_dialog.h"
#include "pages/ucenter/system_set/system_set_logic.h"
#include "utils/get_im.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace {

// Paired by index with SystemSetLogic::kPreferenceKeys: "添加好友" is allowAddFriend, "铃声" allowBeep,
// "震动" allowVibration. Reordering one array alone would make switches write the wrong preference.
const char* const kSystemSetSwitchTitles[3] = {"添加好友", "铃声", "震动"};
const QString kDarkModeTitle = QStringLiteral("黑夜模式");

// Null when no provider is registered, so callers test the result.
DarkThemeProvider* themeProvider()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<DarkThemeProvider>() ? registry.find<DarkThemeProvider>() : nullptr;
}

// The column is installed as the card's layout; the constructor adds rows through layout() and
// needs no separate pointer to it.
QWidget* systemSetCard()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("systemSetCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    return card;
}

} // namespace

SystemSetPage::SystemSetPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().put(std::make_unique<SystemSetLogic>()))
{
    setObjectName(QStringLiteral("systemSetPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* bar = new BackTitleBar(QStringLiteral("系统设置"));
    bar->setOnBack([] { Router::instance().offAllNamed(QStringLiteral("/app_main")); });

    QPointer<SystemSetLogic> logic = m_logic;
    QWidget* switches = systemSetCard();
    for (int index = 0; index < 3; ++index) {
        const char* key = SystemSetLogic::kPreferenceKeys[index];
        auto* toggle = new IosSwitch;
        // The task is not awaited: it runs on by itself, and setPreference() handles a failed
        // write and its message.
        connect(toggle, &IosSwitch::toggled, this, [logic, key](bool on) {
            if (logic)
                logic->setPreference(key, on);
        });
        // An empty onTap makes a row that does not react itself; only the switch in it does.
        switches->layout()->addWidget(buildListItem(QString::fromUtf8(kSystemSetSwitchTitles[index]), toggle, {}));
    }
    auto* dark = new IosSwitch;
    connect(dark, &IosSwitch::toggled, this, [](bool on) {
        if (DarkThemeProvider* provider = themeProvider())
            provider->switchTheme(on);
        // Stored even when there is no provider to switch.
        Global::setStorageStrModel(QStringLiteral("isDark"), on ? "true" : "false");
    });
    switches->layout()->addWidget(buildListItem(kDarkModeTitle, dark, {}));

    QWidget* entries = systemSetCard();
    const struct {
        const char* title;
        const char* route;
        bool guarded;
    } entryRows[] = {{"模型配置", "/models_set", true}, {"专家配置", "/experts_set", true},
        {"大纲专家配置", "/outline_experts_set", true}, {"账号注销", "/cancel_account", false}};
    for (const auto& entry : entryRows) {
        // The route and the flag are copied for the lambda, because entryRows ends with the
        // constructor while taps come later.
        const QString route = QLatin1String(entry.route);
        const bool guarded = entry.guarded;
        auto* chevron = new PlainLabel(QStringLiteral("›"));
        chevron->setStyleSheet(QStringLiteral("color: #929292; font-size: 26px;"));
        entries->layout()->addWidget(buildListItem(QString::fromUtf8(entry.title), chevron, [logic, route, guarded] {
            if (!guarded)
                Router::instance().toNamed(route);
            else if (logic)
                showAdminPasswordDialog(logic, route);
        }));
    }

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("systemSetBody"));
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(20);
    cards->addWidget(switches);
    cards->addWidget(entries);
    cards->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);

    // Set up after the rows exist, since refreshSwitches() looks them up in m_rows. This also
    // moves a switch back when setPreference() restores the old value in the profile.
    if (IMController* im = getIm())
        im->userInfo.listen(this, [this](const auto&) { refreshSwitches(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#systemSetPage, #systemSetBody, QScrollArea { background: %1; }"
                           "#systemSetCard { background: %2; border-radius: 20px; }"
                           "#systemSetRow { background: %2; border-bottom: 1px solid %1; }"
                           "#systemSetRow QLabel#rowTitle { font-size: 16px; color: %3; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name()));
        // The dark mode switch shows the provider's state, so it has to follow a theme change made
        // from anywhere.
        refreshSwitches();
    });
}

QWidget* SystemSetPage::buildListItem(const QString& title, QWidget* trailing, std::function<void()> onTap)
{
    // Read before the move below, after which onTap can no longer be relied on.
    const bool tappable = bool(onTap);
    auto* row = new TapArea(tappable ? std::move(onTap) : [] {});
    if (!tappable)
        row->setCursor(Qt::ArrowCursor);
    row->setObjectName(QStringLiteral("systemSetRow"));
    // This is the key row() compares; the label itself is not consulted.
    row->setProperty("title", title);
    row->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 4, 16, 4);
    auto* label = plainLabel(title);
    label->setObjectName(QStringLiteral("rowTitle"));
    label->setMinimumHeight(48);
    line->addWidget(label, 1);
    auto* box = new QWidget;
    // The same width in each row, with the stretch inside, lines up switches and chevrons at the
    // right edge.
    box->setFixedWidth(100);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    boxRow->addStretch();
    boxRow->addWidget(trailing);
    line->addWidget(box);
    // Plain pointers for lookup only; the caller puts the row into a card, whose layout gives it
    // its parent.
    m_rows << row;
    return row;
}

QWidget* SystemSetPage::row(const QString& title) const
{
    // An exact match on the displayed title; the first one wins, and an unknown title gives null.
    for (QWidget* candidate : m_rows)
        if (candidate->property("title").toString() == title)
            return candidate;
    return nullptr;
}

IosSwitch* SystemSetPage::toggle(const QString& title) const
{
    QWidget* found = row(title);
    // Searches the whole subtree, as the switch sits inside the trailing box. Entry rows hold a
    // chevron instead and give null.
    return found ? found->findChild<IosSwitch*>() : nullptr;
}

void SystemSetPage::refreshSwitches()
{
    for (int index = 0; index < 3; ++index) {
        // Set silently, because toggled is wired to setPreference(): showing a value must not
        // start a new write of it.
        if (IosSwitch* toggled = toggle(QString::fromUtf8(kSystemSetSwitchTitles[index])))
            toggled->setCheckedSilently(m_logic->preference(SystemSetLogic::kPreferenceKeys[index]));
    }
    if (IosSwitch* dark = toggle(kDarkModeTitle)) {
        const DarkThemeProvider* provider = themeProvider();
        // Without a provider the switch shows off.
        dark->setCheckedSilently(provider && provider->isDark());
    }
}
