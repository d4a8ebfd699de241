/*
 * Draws a dark tab bar and builds the drawer content that belongs to the chosen tab. The
 * controller's leftTabKey links the two: a tap changes it and then opens the drawer, and
 * buildSideContent() picks the panel by the same key. The chosen mark and the unread count are
 * read while the bar is being built, so a change shows once the bar is built anew. Because a tap
 * can cause that rebuild and so destroy the bar, the order of steps in the click handling matters.
 */
#include "pages/project_info/session_list/menu/foot_tab_menu.h"

#include "components/common/custom_hover_tooltip.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/app_main/unread_badge.h"
#include "pages/project_info/session_list/menu/left_drawer_content.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_info/session_list/menu/panel_slots.h"
#include "pages/project_info/session_list/menu/report_actions.h"
#include "pages/project_info/session_list/menu/report_list_panel.h"
#include "pages/project_info/session_list/session_list_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

FootTabCom::FootTabCom(SessionListController& controller, std::function<void()> openDrawer, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_openDrawer(std::move(openDrawer))
{
    setObjectName(QStringLiteral("footTabCom"));
    // A QWidget subclass needs this attribute to paint the background given in its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#footTabCom { background: #1E1D1C; }"));
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    // Placed outside the scroll area, so it stays in view while the other entries scroll sideways.
    row->addWidget(menuItem(QStringLiteral("back"), QStringLiteral("←")));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* strip = new QWidget(scroll);
    auto* entries = new QHBoxLayout(strip);
    entries->setContentsMargins(0, 0, 0, 0);
    // These keys are compared as text in tap() and buildSideContent(), so a renamed key has to
    // change in all three places. "chat" has no panel of its own, and tap() ignores it.
    const std::pair<const char*, const char*> items[]
        = {{"file", "📝"}, {"chat", "💬"}, {"kg", "📚"}, {"expert", "🎓"}, {"kgainfo", "🗂"}};
    for (const auto& [key, glyph] : items)
        entries->addWidget(menuItem(QString::fromLatin1(key), QString::fromUtf8(glyph)));

    auto* notification = new QWidget(strip);
    notification->setFixedSize(48, 48);
    auto* bell = menuItem(QStringLiteral("lczc"), QStringLiteral("🔔"));
    // menuItem() makes the button a child of the bar; here it moves into the 48 by 48 holder. The
    // badge is created afterwards and therefore lies on top of it.
    bell->setParent(notification);
    auto* badge = new UnreadBadge(notification);
    badge->setObjectName(QStringLiteral("footTabBadge"));
    badge->setText(menuBadgeText(controller.unreadCount));
    // The size must follow the text before the move, which uses the width to align the right
    // edges: a badge 18 wide goes to x = 30 and ends at 48.
    badge->adjustSize();
    badge->move(48 - badge->width(), 2);
    auto* tip = new PlainLabel(QStringLiteral("澜川知策"));
    tip->setStyleSheet(QStringLiteral("color: white; background: #1E1D1C; padding: 4px 8px; border-radius: 4px;"));
    entries->addWidget(new CustomHoverTooltip(notification, tip, QPoint(70, 8), strip));
    entries->addStretch();
    scroll->setWidget(strip);
    row->addWidget(scroll, 1);
}

QWidget* FootTabCom::menuItem(const QString& key, const QString& glyph)
{
    // Decided once per button; nothing restyles it later.
    const bool chosen = key == m_controller.leftTabKey;
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("footTab_") + key);
    button->setText(glyph);
    button->setFixedSize(48, 48);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 20px; border: none; border-bottom: 2px "
                                         "solid %2; } QToolButton:hover { color: white; }")
                              .arg(chosen ? QStringLiteral("white") : QStringLiteral("#8A8F99"),
                                  chosen ? QStringLiteral("#257CFF") : QStringLiteral("transparent")));
    // Queued so that tap() runs after the button has finished its own click handling. A direct
    // call could delete the button while it is still emitting the signal.
    connect(
        button, &QToolButton::clicked, this, [this, key] { tap(key); }, Qt::QueuedConnection);
    return button;
}

void FootTabCom::tap(const QString& key)
{
    if (key == QLatin1String("chat"))
        return;
    if (key == QLatin1String("back")) {
        Router::instance().back();
        return;
    }
    // Copied to a local because the next call can destroy this bar and m_openDrawer with it. No
    // member may be used after that call.
    std::function<void()> open = m_openDrawer;
    m_controller.changeLeftTab(key); // rebuilds the page's bar, this one included
    // Calling an empty std::function would throw, so a bar without a drawer callback just changes
    // the tab.
    if (open)
        open();
}

// Returns a box without a parent, which the caller has to place or delete. The width matters for
// the "file" tab alone, where the list gets 20 less: 320 gives 300.
QWidget* FootTabCom::buildSideContent(SessionListController& controller, int width)
{
    const MenuPalette palette = MenuPalette::current();
    const QString key = controller.leftTabKey;
    QWidget* content = nullptr;
    // Wraps a panel so that it can scroll; the scroll area becomes the panel's owner.
    const auto scrolled = [](QWidget* inner) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(inner);
        return scroll;
    };
    if (key == QLatin1String("kgainfo")) {
        content = panel_slots::make(panel_slots::Panel::Materials, controller.projectId, {}, nullptr);
    } else if (key == QLatin1String("lczc")) {
        content = new LeftDrawerContent;
    } else if (key == QLatin1String("expert")) {
        content = panel_slots::make(panel_slots::Panel::ExpertChat, controller.projectId, {}, nullptr);
    } else if (key == QLatin1String("kg")) {
        content = scrolled(panel_slots::make(panel_slots::Panel::KnowledgeBase, controller.projectId, {}, nullptr));
    } else if (key == QLatin1String("file")) {
        // The list's callbacks may run after the controller is gone, so those that need it check
        // this pointer first. The open action carries its own copies of the project id and type
        // instead.
        QPointer<SessionListController> owner(&controller);
        ReportListActions actions{
            .create =
                [owner] {
                    if (owner)
                        owner->createReport();
                },
            .open = [projectId = controller.projectId, type = controller.type](
                        const Json& row) { report_actions::open(projectId, row, type); },
            .share =
                [owner](const Json& row) {
                    if (owner)
                        owner->shareReport(row);
                },
            .remove = [owner](Json row) -> QCoro::Task<bool> {
                // Without the controller nothing is deleted, and false tells the list so.
                if (!owner)
                    co_return false;
                co_return co_await owner->delFileWrite(std::move(row));
            },
            .rename = {},
        };
        content = scrolled(new ReportListPanel(
            ReportListPanel::Variant::Foot, controller.fileWriteList, std::move(actions), width - 20));
    } else {
        // An unmatched key, such as "chat", gives a blank widget, so the steps below always have
        // something to place.
        content = new QWidget;
    }
    // A name that the panel has set itself is kept. The scroll areas made above have none, so they
    // get the default one.
    content->setObjectName(content->objectName().isEmpty() ? QStringLiteral("footSideContent") : content->objectName());
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("footDrawer"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#footDrawer { background: %1; }").arg(palette.panel));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content);
    return box;
}
