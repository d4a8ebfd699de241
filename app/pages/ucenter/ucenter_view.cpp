/*
 * Builds the page frame once in the constructor and fills the card with rows from a static table.
 * Controller notifications and theme changes both go through rebuild(), which refreshes the header
 * and recreates the rows. Each row stores its title as a dynamic property, and that title is the
 * key for everything else: the tap dispatch, the row lookup and the friend-request badge. The rows
 * are throwaway widgets; lasting state stays in the controller.
 */
#include "pages/ucenter/ucenter_view.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/card_shadow.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "pages/app_main/unread_badge.h"
#include "pages/ucenter/ucenter_controller.h"
#include "pages/ucenter/ucenter_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace {

// The title is both the text shown and the key of the row. rebuild(), myCard() and onRowTapped()
// compare it with literals, so a changed title must be changed there too, or the row loses its
// special handling.
struct UcenterMenuRow {
    const char* icon;
    const char* title;
    const char* route; // nullptr: the row acts itself
};

// The menu, top to bottom; the first two only for members of an organisation.
const UcenterMenuRow kUcenterMenu[] = {
    {"assets/images/my/w1.png", "组织架构", "/organizational_management"},
    {"assets/images/my/w6.png", "我的团队", "/task_member"},
    {"assets/images/my/w8.png", "我的钱包", "/vip"},
    {"assets/images/my/friend.png", "我的好友", "/my_friend"},
    {"assets/images/my/w7.png", "存档项目", "/archive_project"},
    {"assets/images/my/w9.png", "密码修改", "/pwd_set"},
    {"assets/images/my/w2.png", "系统设置", nullptr},
    {"assets/images/my/w3.png", "意见反馈", "/opinion"},
    {"assets/images/my/w4.png", "系统版本", "/version"},
    {"assets/images/my/w5.png", "退出登录", nullptr},
};

// Must stay equal to the title in kUcenterMenu, because myCard() decides by it where the badge
// goes and badgeText() finds the row by it.
const QString kFriendsRow = QStringLiteral("我的好友");

} // namespace

UcenterPage::UcenterPage(QWidget* parent)
    : QWidget(parent)
    , m_header(new UcenterHeader)
    , m_card(new QWidget)
{
    // May pick up a controller that was registered earlier; the destructor removes it from the
    // registry in either case.
    m_controller = Registry::instance().findOrPut<UcenterController>();
    setObjectName(QStringLiteral("ucenterPage"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the #ucenterPage rule would have no visible effect.
    setAttribute(Qt::WA_StyledBackground);

    m_card->setObjectName(QStringLiteral("ucenterMenu"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    CardShadow::attach(m_card, {.blurRadius = 16, .offset = {0, 2}, .color = QColor(0, 0, 0, 20), .cornerRadius = 20});
    auto* rowsHolder = new QWidget;
    rowsHolder->setObjectName(QStringLiteral("ucenterRows"));
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(rowsHolder);
    // The scroll area and its holder would otherwise paint their own ground over the card's colour
    // and rounded shape.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #ucenterRows { background: transparent; }"));
    auto* cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(0, 10, 0, 10);
    cardColumn->addWidget(scroll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->addWidget(m_card);
    column->addLayout(body, 1);

    // The constructor has no direct call to rebuild(); the rows come from this callback and the
    // theme callback below.
    m_controller->watch(this, [this] { rebuild(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#ucenterPage { background: %1; } #ucenterMenu { background: %2; "
                                     "border-radius: 20px; }")
                          .arg(theme.colorScheme.background.name(), theme.cardColor.name()));
        // The rows carry colours in their own style sheets, set when they are built, so a new page
        // style sheet alone would leave them in the old theme.
        rebuild();
    });
}

UcenterPage::~UcenterPage()
{
    Registry::instance().remove<UcenterController>();
}

// Recreates the rows instead of updating them, so a pointer obtained from row() must not be kept
// across a controller notification or a theme change.
void UcenterPage::rebuild()
{
    m_header->setProfile(m_controller->avatar, m_controller->nickname, m_controller->mobile);
    clearLayoutNow(m_rows);
    for (const UcenterMenuRow& entry : kUcenterMenu) {
        const QString title = QString::fromUtf8(entry.title);
        // A personal account gets eight of the ten rows. The flag is read on each rebuild, so a
        // change shows only after the next one.
        if (Global::isPersonalAccount && entry.route
            && (title == QStringLiteral("组织架构") || title == QStringLiteral("我的团队")))
            continue;
        // The sign-out row is the last in the table and therefore gets no line beneath it.
        m_rows->addWidget(myCard(QLatin1String(entry.icon), title, title != QStringLiteral("退出登录")));
    }
    // Keeps the rows at the top when the card is taller than they are. This item has no widget,
    // which is why rowTitles() and row() check for null.
    m_rows->addStretch();
}

QWidget* UcenterPage::myCard(const QString& icon, const QString& title, bool divider)
{
    const ThemeData& theme = currentTheme();
    // The tap callback belongs to the row and could run after the controller has gone; the guarded
    // pointer turns such a tap into nothing.
    QPointer<UcenterController> controller = m_controller;
    auto* row = new TapArea([title, controller] {
        if (controller)
            onRowTapped(title, controller);
    });
    row->setObjectName(QStringLiteral("ucenterRow"));
    row->setProperty("title", title);
    row->setAttribute(Qt::WA_StyledBackground);
    // The divider is the row's bottom border in the page's background colour: "1px" with a
    // divider, "0px" without.
    row->setStyleSheet(QStringLiteral("#ucenterRow { background: %1; border-bottom: %2px solid %3; }")
                           .arg(theme.cardColor.name())
                           .arg(divider ? 1 : 0)
                           .arg(theme.colorScheme.background.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 18, 16, 18);
    line->setSpacing(0);
    auto* picture = new PlainLabel;
    picture->setFixedSize(24, 24);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(QStringLiteral(":/") + icon));
    line->addWidget(picture);
    line->addSpacing(14);
    auto* label = plainLabel(title);
    label->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(theme.colorScheme.onSurface.name()));
    line->addWidget(label);
    // The badge is created only for a positive count, so its mere presence in the row tells
    // badgeText() that it is visible.
    if (title == kFriendsRow && m_controller->friendApplyCount > 0) {
        auto* badge = new UnreadBadge;
        badge->setObjectName(QStringLiteral("friendApplyBadge"));
        badge->setText(QString::number(m_controller->friendApplyCount));
        line->addSpacing(6);
        line->addWidget(badge, 0, Qt::AlignVCenter);
    }
    line->addStretch();
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #929292; font-size: 26px;"));
    line->addWidget(chevron);
    return row;
}

// Handles the two rows without a route first, then looks the title up in the table. A title found
// in neither place does nothing. A new row with a nullptr route needs its own branch here.
void UcenterPage::onRowTapped(const QString& title, UcenterController* controller)
{
    if (title == QStringLiteral("退出登录")) {
        controller->logout();
        return;
    }
    if (title == QStringLiteral("系统设置")) {
        Router::instance().offAllNamed(QStringLiteral("/system_set"));
        return;
    }
    for (const UcenterMenuRow& entry : kUcenterMenu) {
        if (entry.route && title == QString::fromUtf8(entry.title))
            Router::instance().toNamed(QLatin1String(entry.route));
    }
}

QStringList UcenterPage::rowTitles() const
{
    QStringList titles;
    for (int index = 0; index < m_rows->count(); ++index) {
        if (QWidget* widget = m_rows->itemAt(index)->widget())
            titles << widget->property("title").toString();
    }
    return titles;
}

QWidget* UcenterPage::row(const QString& title) const
{
    for (int index = 0; index < m_rows->count(); ++index) {
        QWidget* widget = m_rows->itemAt(index)->widget();
        if (widget && widget->property("title").toString() == title)
            return widget;
    }
    return nullptr;
}

// Gives nothing both when the friends row does not exist and when it was built without a badge.
std::optional<QString> UcenterPage::badgeText() const
{
    QWidget* friends = row(kFriendsRow);
    auto* badge = friends ? friends->findChild<UnreadBadge*>() : nullptr;
    if (!badge)
        return std::nullopt;
    return badge->text();
}
