/*
 * Builds the friends hub from a title bar and two tappable rows, and keeps its badge in step with
 * MyFriendLogic. The constructor builds the rows first, then watches the logic and the theme, and
 * ends with one refresh(). Every later update of the logic comes back through refresh(), which
 * redraws the badge and lets the first frame go once a count has come or failed. The taps only
 * navigate, except that the new-friends row also lowers the count.
 */
#include "pages/my_friend/my_friend_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/tap_area.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/my_friend/friend_list/friend_list_page.h"
#include "pages/my_friend/my_friend_logic.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

MyFriendPage::MyFriendPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().findOrPut<MyFriendLogic>())
    , m_add(new QPushButton(QStringLiteral("＋")))
{
    setObjectName(QStringLiteral("myFriendPage"));
    // A plain QWidget subclass paints the background from its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new BackTitleBar(QStringLiteral("好友"));
    m_add->setObjectName(QStringLiteral("addFriendAction"));
    m_add->setFlat(true);
    m_add->setFixedSize(32, 28);
    m_add->setToolTip(QStringLiteral("添加好友"));
    m_add->setCursor(Qt::PointingHandCursor);
    // The button was made without a parent; adding it to the bar's grid hands it to the bar.
    if (auto* grid = qobject_cast<QGridLayout*>(bar->layout()))
        grid->addWidget(m_add, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_add, &QPushButton::clicked, this, [] { Router::instance().toNamed(QStringLiteral("/add_friend")); });
    column->addWidget(bar);

    // The logic comes from the registry and is not owned by this page, so the tap handler holds a
    // guarded pointer and checks it.
    QPointer<MyFriendLogic> logic = m_logic;
    // The count drops at the tap, before the route opens: a badge of 3 shows 2 until the next
    // fetch, and a badge of 1 disappears.
    m_newFriends = buildRow(QStringLiteral("新的好友"), QStringLiteral("👤"), QColor(0xFF, 0x9A, 0x2E), [logic] {
        if (logic)
            logic->reduceNum();
        Router::instance().toNamed(QStringLiteral("/new_friend"));
    });
    // Pushed by a factory instead of a route name, so FriendListPage itself has to see to its
    // logic.
    m_friends = buildRow(QStringLiteral("我的好友"), QStringLiteral("👥"), QColor(0x25, 0x7C, 0xFF),
        [] { Router::instance().to([] { return new FriendListPage; }); });
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(1);
    body->addWidget(m_newFriends);
    body->addWidget(m_friends);
    body->addStretch();
    column->addLayout(body, 1);

    // Must come before the refresh() below, which releases the hold; a logic found already loaded
    // needs no hold.
    if (!m_logic->loaded)
        framework::holdFirstFrame(this);
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#myFriendPage { background: %1; } #friendHubRow { background: %2; } "
                           "#friendHubTitle { font-size: 16px; color: %3; } #addFriendAction { "
                           "font-size: 20px; color: %3; border: none; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name()));
    });
    // The logic may have been registered and loaded before this page existed, so its present state
    // is shown without waiting for an update.
    refresh();
}

// Builds one row without a parent; the body layout adopts it. The title also decides whether the
// row gets the badge, so m_badge stays null until the row titled "新的好友" is built, and refresh()
// may run only after that.
QWidget* MyFriendPage::buildRow(
    const QString& title, const QString& glyph, const QColor& tile, std::function<void()> onTap)
{
    auto* row = new TapArea(std::move(onTap));
    row->setObjectName(QStringLiteral("friendHubRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    auto* icon = plainLabel(glyph);
    icon->setFixedSize(36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; font-size: 18px;").arg(tile.name()));
    line->addWidget(icon);
    line->addSpacing(8);
    auto* name = plainLabel(title);
    name->setObjectName(QStringLiteral("friendHubTitle"));
    line->addWidget(name, 1);
    if (title == QStringLiteral("新的好友")) {
        m_badge = plainLabel();
        m_badge->setObjectName(QStringLiteral("friendHubBadge"));
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setMinimumSize(20, 20);
        line->addWidget(m_badge);
    }
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #929292; font-size: 24px;"));
    line->addWidget(chevron);
    return row;
}

QString MyFriendPage::badgeText() const
{
    // isVisibleTo asks whether the badge would show if the page did, so the answer is right even
    // while the page itself is hidden.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

void MyFriendPage::refresh()
{
    // Until the first count comes, the badge's place says so (no row without its badge first).
    const bool loaded = m_logic->loaded;
    // Three cases: not loaded shows the grey loading text; loaded with a count of 3 shows "3" on
    // red; loaded with 0 or -1 hides the badge and empties its text.
    m_badge->setVisible(!loaded || m_logic->count > 0);
    m_badge->setText(!loaded     ? QStringLiteral("加载中...")
            : m_logic->count > 0 ? QString::number(m_logic->count)
                                 : QString());
    m_badge->setStyleSheet(loaded ? QStringLiteral("background: #F04141; color: white; border-radius: 10px; "
                                                   "padding: 0 6px; font-size: 12px;")
                                  : QStringLiteral("color: #929292; font-size: 12px;"));
    if (loaded)
        framework::releaseFirstFrame(this);
}
