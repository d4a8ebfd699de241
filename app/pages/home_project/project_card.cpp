/*
 * Builds one cell of the board from a copy of its project row, and the id "-1" selects the
 * creation card instead. Hover state lives in the shared controller as an index: enter and leave
 * events set it there, and the cards watching kHoverId redraw themselves by comparing it with
 * their own index. A click on the card opens a page through the router, while the "AI" and "more"
 * buttons have their own handlers. The menu runs as a coroutine that may outlive the card, so it
 * reaches the card through a QPointer.
 */
#include "pages/home_project/project_card.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/card_shadow.h"
#include "components/common/elided_label.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/project_notes/project_notes_controller.h"
#include "utils/log/logger.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Built outside the coroutine (GCC 12 cannot keep a brace-initialised map in a coroutine frame).
RouteArguments sessionListArguments(const QString& projectId)
{
    return {{QStringLiteral("project_id"), projectId}, {QStringLiteral("type"), QString()}};
}

// The project's session list; back on the board, the notes panel no longer names a project.
QCoro::Task<void> openSessionList(QString projectId)
{
    co_await Router::instance().toNamed(QStringLiteral("/session_list"), sessionListArguments(projectId));
    getNode()->projectId = QString();
}

const QColor kShadow(0, 0, 0, 30);
const QColor kHoveredShadow(0, 0, 0, 70);

ElidedLabel* greyLine(const QString& text)
{
    auto* label = new ElidedLabel(text);
    label->setColor(currentTheme().secondaryTextColor);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

// A card's ground: a pinned card stands out in the canvas colour.
QColor cardGround(const ProjectDatum& project)
{
    const ThemeData& theme = currentTheme();
    return project.isTop == 1 ? theme.canvasColor : theme.cardColor;
}

// The "⋯" button's hover ground: the other of the two card grounds.
QColor hoverGround(const ProjectDatum& project)
{
    const ThemeData& theme = currentTheme();
    return project.isTop == 1 ? theme.cardColor : theme.canvasColor;
}

} // namespace

ProjectCard::ProjectCard(HomeProjectController* controller, const ProjectDatum& project, int index, QWidget* parent)
    : QFrame(parent)
    , m_controller(controller)
    , m_project(project)
    , m_index(index)
{
    // The card is 20 pixels lower than its cell: 144 - 20 = 124.
    setFixedHeight(kCellHeight - 20);
    setCursor(Qt::PointingHandCursor);
    // The style sheet selects by this name, which keeps the ground and the rounded corners off the
    // child widgets; renaming one without the other loses the styling.
    setObjectName(QStringLiteral("projectCard"));
    setStyleSheet(
        QStringLiteral("#projectCard { background: %1; border-radius: 10px; }").arg(cardGround(project).name()));
    m_shadow = CardShadow::attach(this, {.blurRadius = 12, .offset = {0, 2}, .color = kShadow, .cornerRadius = 10});
    if (project.id == QLatin1String("-1"))
        buildCreation();
    else
        buildProject();
}

QString ProjectCard::deadlineText(const ProjectDatum& project)
{
    return QStringLiteral("截止时间：") + (project.delayEndTime.isEmpty() ? project.endTime : project.delayEndTime);
}

// The first entry reverses the current pin state, and archive and delete are added for the
// creator. A pinned project of someone else gives just {"取消收藏", "no_top"}, and an unpinned one of
// the creator gives "top", "cd", "del". The action strings must match those that
// HomeProjectController::menuSelected() compares.
QList<std::pair<QString, QString>> ProjectCard::menuEntries(const ProjectDatum& project)
{
    QList<std::pair<QString, QString>> entries;
    if (project.isTop != 0)
        entries.append({QStringLiteral("取消收藏"), QStringLiteral("no_top")});
    else
        entries.append({QStringLiteral("收藏"), QStringLiteral("top")});
    if (project.isCreator == 1) {
        entries.append({QStringLiteral("存档"), QStringLiteral("cd")});
        entries.append({QStringLiteral("删除"), QStringLiteral("del")});
    }
    return entries;
}

void ProjectCard::buildProject()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 10);
    auto* first = new QHBoxLayout;
    m_ai = new QPushButton(QStringLiteral("AI"));
    m_ai->setFixedSize(60, 50);
    m_ai->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; border: none; border-radius: "
                                       "8px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2A6DDB, "
                                       "stop:1 #1557C0); }"));
    // The lambda holds its own copy of the project. The button takes the mouse events itself, so
    // this click does not also reach mouseReleaseEvent() and open the project page.
    connect(m_ai, &QPushButton::clicked, this, [project = m_project] {
        logger::debug(QString::fromStdString(project.toJson().dump()));
        openSessionList(project.id);
    });
    first->addWidget(m_ai);
    auto* texts = new QVBoxLayout;
    auto* name = new ElidedLabel(m_project.name);
    name->setObjectName(QStringLiteral("projectName"));
    QFont bold = name->font();
    bold.setPixelSize(16);
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    texts->addWidget(greyLine(deadlineText(m_project)));
    first->addLayout(texts, 1);
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 20px;"));
    first->addWidget(chevron);
    column->addLayout(first);

    // The whole second row sits in one widget so that showHover() can show or hide it with a
    // single call.
    m_detail = new QWidget;
    auto* second = new QHBoxLayout(m_detail);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(greyLine(QStringLiteral("负责人：") + m_project.userName), 1);
    second->addWidget(greyLine(QStringLiteral("目前进展：") + m_project.progress), 1);
    m_more = new QPushButton(QStringLiteral("⋯"));
    m_more->setObjectName(QStringLiteral("moreButton"));
    m_more->setFixedSize(28, 22);
    m_more->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; } "
                                         "QPushButton:hover { background: %1; }")
                              .arg(hoverGround(m_project).name()));
    connect(m_more, &QPushButton::clicked, this, &ProjectCard::openMenu);
    second->addWidget(m_more);
    column->addWidget(m_detail);
    column->addStretch();
    // The watch reports later changes, so the first state has to be set by hand; a card built at
    // the index that is already hovered thus starts with its details visible. It must come after
    // m_detail exists.
    showHover();
    m_controller->watch(this, HomeProjectController::kHoverId, [this] { showHover(); });
}

// Leaves m_detail, m_more and m_ai null and sets up no hover watch, so showHover(), which uses
// m_detail unchecked, is not run for this card.
void ProjectCard::buildCreation()
{
    const ThemeData& theme = currentTheme();
    const QColor ink = theme.dark ? theme.colorScheme.onSurface : QColor(0xA5, 0xA2, 0x99);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    for (const auto& [text, size] : {std::pair{QStringLiteral("＋"), 20}, std::pair{QStringLiteral("项目创建"), 12}}) {
        auto* label = plainLabel(text);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(
            QStringLiteral("color: %1; font-size: %2px; font-weight: bold;").arg(ink.name()).arg(size));
        column->addWidget(label);
    }
    column->addStretch();
}

void ProjectCard::showHover()
{
    // The comparison is by position in the list, not by project id, so m_index has to match the
    // row the card was built for.
    const bool hovered = m_controller->hoverIndex == m_index;
    m_detail->setVisible(hovered);
    m_shadow->setColor(hovered ? kHoveredShadow : kShadow);
}

void ProjectCard::openMenu()
{
    QList<PopupMenuItem> items;
    for (const auto& [label, action] : menuEntries(m_project))
        items.append({label, action});
    // The controller may rebuild the board while the menu is open, so the coroutine needs a
    // pointer that turns null when the card is destroyed.
    QPointer self(this);
    // The card keeps its hover (and the button its place) while the menu is open over it.
    m_menuOpen = true;
    // The lambda captures nothing and takes its data by value, because parameters are moved into
    // the coroutine frame, whereas captures would live in the closure object, which is gone once
    // openMenu() returns.
    auto choose = [](QPointer<ProjectCard> card, QList<PopupMenuItem> items, QPoint at) -> QCoro::Task<void> {
        const QVariant action = co_await Router::instance().popupMenu(at, items);
        if (!card)
            co_return;
        card->m_menuOpen = false;
        // leaveEvent() did not clear the hover while the menu was open, so it is made up for here.
        // If another card has taken the hover meanwhile, say hoverIndex is 5 and this card is 3,
        // that one is left alone.
        if (!card->underMouse() && card->m_controller->hoverIndex == card->m_index)
            card->m_controller->cardHoverChange(-1);
        // An invalid value carries no action and ends the menu without a request. The reload after
        // an action may destroy this card, so nothing may touch it after this wait.
        if (action.isValid())
            co_await card->m_controller->menuSelected(action.toString(), card->m_project.id, card->m_index);
    };
    // Nobody awaits the task; it runs on after openMenu() returns. The menu opens at the button's
    // lower left corner in screen coordinates.
    choose(self, items, m_more->mapToGlobal(QPoint(0, m_more->height())));
}

void ProjectCard::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    // The creation card has no details to reveal, so it leaves the hover index untouched.
    if (m_project.id != QLatin1String("-1"))
        m_controller->cardHoverChange(m_index);
}

void ProjectCard::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    // Clears the hover only when it still belongs to this card, so a late leave event cannot wipe
    // out the index of the card entered next.
    if (!m_menuOpen && m_controller->hoverIndex == m_index)
        m_controller->cardHoverChange(-1);
}

void ProjectCard::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Dragging off the card before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_project.id == QLatin1String("-1"))
        m_controller->goToCreateTask();
    else
        Router::instance().toNamed(QStringLiteral("/project_info"), {{"id", m_project.id}, {"title", m_project.name}});
}
