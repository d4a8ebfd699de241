/*
 * Draws the team held by Task_memberLogic and redraws all of it on each of the logic's updates. A
 * tap on a card goes to the logic, which flips the flag and comes back through watch() into
 * rebuild(); the page keeps no picks of its own. Adding and removing run through router dialogs
 * whose answers arrive later, so their callbacks hold the logic in a QPointer and check it before
 * use.
 */
#include "pages/task_member/task_member_page.h"

#include "common/theme/theme_data.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/common/page_back_button.h"
#include "components/common/tap_area.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/task_member/add_member_dialog.h"
#include "pages/task_member/task_member_logic.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kTeamCardHeight = 70;

// The avatar of a card: the picture, else the name's first character on blue.
QWidget* teamAvatar(const QString& name, const QString& avatar, bool checked)
{
    auto* avatarView = new CircleAvatar(44);
    avatarView->setLetter(CircleAvatar::initialOf(name));
    if (!avatar.isEmpty())
        avatarView->setImage(avatar);
    if (checked) {
        // The mark is a child of the avatar without a layout, so it lies over the picture and is
        // placed by hand.
        auto* mark = new PlainLabel(QStringLiteral("✓"), avatarView);
        mark->setObjectName(QStringLiteral("teamCheck"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setFixedSize(18, 18);
        // 26 + 18 = 44 sets the mark flush with the avatar's lower right corner; the radius of 9
        // is half its side and makes it round.
        mark->move(26, 26);
        mark->setStyleSheet(QStringLiteral("background: #17B26A; color: white; border-radius: 9px; font-size: 11px;"));
    }
    return avatarView;
}

} // namespace

Task_memberPage::Task_memberPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<Task_memberLogic>())
    , m_title(plainLabel())
    , m_delete(new QPushButton)
{
    // An instance already registered is used as it is, with its members and picks. Otherwise the
    // registry takes over the new one, so m_logic is a borrowed pointer that the page must not
    // delete.
    if (!m_logic)
        m_logic = Registry::instance().put(std::make_unique<Task_memberLogic>());
    setObjectName(QStringLiteral("taskMemberPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#taskMemberPage { background: #F2F5FA; }"));
    keepGroundTheme(this, QColor(0xF2, 0xF5, 0xFA));

    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(12, 0, 12, 0);
    barLine->addWidget(pageBackButton(Qt::black, QStringLiteral("taskMemberBack")));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    barLine->addWidget(m_title, 1);
    barLine->addSpacing(28);

    auto* holder = new QWidget;
    m_rows = new QVBoxLayout(holder);
    m_rows->setContentsMargins(16, 8, 16, 8);
    m_rows->setSpacing(10);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The two child steps in the selector reach the viewport and then `holder`; both have to be
    // transparent for the page's ground to show between the cards.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(holder);

    m_delete->setObjectName(QStringLiteral("teamDelete"));
    m_delete->setFixedHeight(48);
    m_delete->setStyleSheet(QStringLiteral("QPushButton { background: #F04141; color: white; border: none; "
                                           "border-radius: 8px; font-size: 16px; } "
                                           "QPushButton:disabled { background: #F5A3A3; }"));
    connect(m_delete, &QPushButton::clicked, this, &Task_memberPage::confirmRemoval);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addWidget(m_delete);
    column->addLayout(bottom);

    // Has to come before the first rebuild(), which releases the frame when the team is loaded.
    // With a team already there, nothing is held.
    if (!m_logic->loaded)
        framework::holdFirstFrame(this);
    m_logic->watch(this, [this] { rebuild(); });
    // Fills the page with the present state, be it the loading title or a team that an existing
    // logic already has.
    rebuild();
}

QString Task_memberPage::title() const
{
    return m_title->text();
}

void Task_memberPage::rebuild()
{
    // Until the team comes, its count says so (no "(0)" drawn as the answer).
    const bool loaded = m_logic->loaded;
    m_title->setText(QStringLiteral("我的团队 (%1)")
                         .arg(loaded ? QString::number(m_logic->members.size()) : QStringLiteral("加载中...")));
    clearLayout(m_rows);
    // These pointers belong to the cards just taken out of the layout, so the list is emptied
    // along with it.
    m_cards.clear();
    for (int i = 0; i < m_logic->members.size(); ++i) {
        QWidget* card = makeCard(i);
        m_rows->addWidget(card);
        m_cards.append(card);
    }
    // The dialogs' callbacks are tied to the router and can outlive both this page and the logic,
    // so they capture neither `this` nor a bare pointer.
    QPointer<Task_memberLogic> logic = m_logic;
    // The add card sits in m_rows among the member cards and is made anew each time, so a pointer
    // from addCard() is good only until the next rebuild().
    m_addCard = new TapArea([logic] {
        showAddMemberDialog([logic] {
            if (logic)
                logic->getTaskMember();
        });
    });
    m_addCard->setObjectName(QStringLiteral("teamAddCard"));
    m_addCard->setAttribute(Qt::WA_StyledBackground);
    m_addCard->setStyleSheet(QStringLiteral("#teamAddCard { background: white; border-radius: 10px; }"));
    m_addCard->setFixedHeight(kTeamCardHeight);
    auto* addLine = new QHBoxLayout(m_addCard);
    auto* addText = new PlainLabel(QStringLiteral("＋  添加成员"));
    addText->setStyleSheet(QStringLiteral("color: #2578FF; font-size: 15px;"));
    addLine->addWidget(addText, 0, Qt::AlignCenter);
    m_rows->addWidget(m_addCard);
    m_rows->addStretch();

    const int count = m_logic->selectedCount();
    m_delete->setText(QStringLiteral("删除 (%1)").arg(count));
    // With 2 picked the button reads "删除 (2)" and works; with 0, or while a removal runs, it is
    // off. removeMembers() calls update() when it starts and when it has its answer, which brings
    // control back to this line.
    m_delete->setEnabled(count >= 1 && !m_logic->isRemoving());
    // Released last, once the title and the cards are in place, so the first frame shows the team
    // and not the loading title.
    if (loaded)
        framework::releaseFirstFrame(this);
}

QWidget* Task_memberPage::makeCard(int index)
{
    const Member& member = m_logic->members.at(index);
    QPointer<Task_memberLogic> logic = m_logic;
    // The card remembers its index and not the member, since a reload replaces the list; toggle()
    // checks the range.
    auto* card = new TapArea([logic, index] {
        if (logic)
            logic->toggle(index);
    });
    card->setObjectName(QStringLiteral("teamCard"));
    // Needed for the style sheet background on a QWidget subclass; the id selector keeps that
    // background from the child widgets.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#teamCard { background: %1; border-radius: 10px; }")
                            .arg(member.selected ? QStringLiteral("#E8F1FF") : QStringLiteral("white")));
    card->setFixedHeight(kTeamCardHeight);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(12);
    line->addWidget(teamAvatar(member.name, member.avatar, member.selected));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The card is light in both themes: it takes the light theme's inks.
    const ThemeData light = ThemeData::light();
    auto* name = elidedLine(member.name, 15, true, light.colorScheme.onSurface);
    name->setObjectName(QStringLiteral("teamName"));
    texts->addWidget(name);
    texts->addWidget(elidedLine(member.mobile, 12, false, light.secondaryTextColor));
    line->addLayout(texts, 1);
    return card;
}

void Task_memberPage::confirmRemoval()
{
    // The two buttons close the dialog with false or true, and barrierDismissible = false keeps a
    // tap outside from closing it without an answer.
    auto build = [] {
        return showConfirm({.title = QStringLiteral("提示"),
            .content = QStringLiteral("您确定要删除吗？"),
            .onCancel = [] { Router::instance().back(false); },
            .onConfirm = [] { Router::instance().back(true); }});
    };
    QPointer<Task_memberLogic> logic = m_logic;
    // The ids are read when the answer arrives, not when the dialog opens, so they are the picks
    // of that moment. An invalid answer converts to false and removes nothing.
    auto decided = [logic](const QVariant& confirmed) {
        if (logic && confirmed.toBool())
            logic->removeMembers(logic->selectedIds());
    };
    // Here the page is the context, unlike in the add dialogs: once it is gone, the answer is
    // dropped.
    QCoro::connect(Router::instance().dialog(build, {.name = QStringLiteral("confirm"), .barrierDismissible = false}),
        this, decided);
}
