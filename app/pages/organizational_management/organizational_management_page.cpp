/*
 * Lays out the organisation page once in the constructor and from then on refreshes it from the
 * logic's state. Three watchers tie the logic's update ids to refresh methods: the tree is rebuilt
 * whole, while the post rows are rebuilt only when their ids or the admin right change, so a field
 * in use survives a save. Clicks and keystrokes go to the logic or to a dialog, and their effect
 * comes back through update. Handlers keep ids instead of node pointers, because a reload replaces
 * the nodes. The logic must be in the Registry before the page is constructed.
 */
#include "pages/organizational_management/organizational_management_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/layout_utils.h"
#include "components/common/stacking_row.h"
#include "components/common/titled_scroll_page.h"
#include "framework/first_frame.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/organizational_management/department_dialogs.h"
#include "pages/organizational_management/organizational_management_logic.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text field keeps this much width.
constexpr int kLeastFieldWidth = 160;

// A titled card ("部门信息", "高级管理岗位") with a header row of column names.
QWidget* _buildSection(const QString& title, const QStringList& columns, QVBoxLayout** body)
{
    // `body` receives the card's own column layout, to which the caller adds its widgets below the
    // header row. The layout belongs to the card.
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("orgCard"));
    // Lets the style sheet rule for #orgCard paint the background and the rounded corners on a
    // plain QWidget.
    card->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    auto* heading = plainLabel(title);
    heading->setObjectName(QStringLiteral("orgCardTitle"));
    column->addWidget(heading);
    auto* header = new QHBoxLayout;
    for (int index = 0; index < columns.size(); ++index) {
        auto* name = new PlainLabel(columns[index]);
        name->setObjectName(QStringLiteral("orgColumn"));
        // The first column takes three shares and the others one each, so the posts card with its
        // three columns is split 3:1:1.
        header->addWidget(name, index == 0 ? 3 : 1, index == 0 ? Qt::AlignLeft : Qt::AlignCenter);
    }
    column->addLayout(header);
    *body = column;
    return card;
}

// The place of a list whose rows are on their way.
QLabel* loadingPlace()
{
    auto* label = plainLabel(QStringLiteral("加载中..."));
    label->setObjectName(QStringLiteral("orgLoading"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* organisationButton(const QString& text, const char* name)
{
    // `name` becomes the object name by which the page's style sheet selects the button, as in
    // #addDepartment.
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(40);
    return button;
}

} // namespace

// m_treeRows and m_postRows are constructed on m_tree and m_posts. Members are initialised in the
// order of their declaration, so each widget has to be declared before its layout.
OrganizationalManagementPage::OrganizationalManagementPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<OrganizationalManagementLogic>())
    , m_name(plainLabel())
    , m_invite(plainLabel())
    , m_copy(new QPushButton(QStringLiteral("复制")))
    , m_tree(new QWidget)
    , m_treeRows(new QVBoxLayout(m_tree))
    , m_treeLoading(loadingPlace())
    , m_addDepartment(organisationButton(QStringLiteral("添加部门"), "addDepartment"))
    , m_posts(new QWidget)
    , m_postRows(new QVBoxLayout(m_posts))
    , m_postsLoading(loadingPlace())
    , m_addExecutive(organisationButton(QStringLiteral("添加岗位"), "addExecutive"))
{
    // The cards below go into the content layout that the helper returns.
    QVBoxLayout* list = layOutTitledScrollPage(
        this, QStringLiteral("orgPage"), QStringLiteral("组织架构"), QStringLiteral("orgContent"))
                            .content;
    list->setContentsMargins(16, 12, 16, 16);
    list->setSpacing(16);

    // InviteBox: the organisation's name and invite code, which every member can copy.
    auto* invite = new QWidget;
    invite->setObjectName(QStringLiteral("orgCard"));
    invite->setAttribute(Qt::WA_StyledBackground);
    auto* inviteLine = new QHBoxLayout(invite);
    inviteLine->setContentsMargins(16, 14, 16, 14);
    auto* inviteTexts = new QVBoxLayout;
    m_name->setObjectName(QStringLiteral("orgName"));
    m_invite->setObjectName(QStringLiteral("orgInvite"));
    inviteTexts->addWidget(m_name);
    inviteTexts->addWidget(m_invite);
    inviteLine->addLayout(inviteTexts, 1);
    m_copy->setObjectName(QStringLiteral("orgCopy"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #257CFF; border: none; "
                                         "border-radius: 6px; padding: 6px 16px; }"));
    inviteLine->addWidget(m_copy);
    list->addWidget(invite);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Reads the code at the click and copies it alone, without the caption the label puts in
        // front. The button is disabled until the organisation load has ended.
        QApplication::clipboard()->setText(m_logic->inviteCode());
        Overlay::instance().showToast(QStringLiteral("已复制到剪贴板"));
    });

    QVBoxLayout* departments = nullptr;
    list->addWidget(
        _buildSection(QStringLiteral("部门信息"), {QStringLiteral("部门名称"), QStringLiteral("操作")}, &departments));
    m_treeRows->setContentsMargins(0, 0, 0, 0);
    m_treeRows->setSpacing(0);
    // The loading label and the rows share the card; refreshOrganisation hides the label when the
    // department load has ended, with or without an answer.
    departments->addWidget(m_treeLoading);
    departments->addWidget(m_tree);
    departments->addWidget(m_addDepartment);
    QVBoxLayout* posts = nullptr;
    list->addWidget(_buildSection(QStringLiteral("高级管理岗位"),
        {QStringLiteral("岗位名称"), QStringLiteral("等级"), QStringLiteral("操作")}, &posts));
    m_postRows->setContentsMargins(0, 0, 0, 0);
    posts->addWidget(m_postsLoading);
    posts->addWidget(m_posts);
    posts->addWidget(m_addExecutive);
    // Takes up the spare height, so the cards stay together at the top of a tall window.
    list->addStretch();

    QPointer<OrganizationalManagementLogic> logic = m_logic;
    // With the logic as context object the connection ends when the logic is deleted, so the
    // lambda need not test the pointer. The same holds for the connection below.
    connect(m_addDepartment, &QPushButton::clicked, m_logic, [logic] { logic->addDepartment(); });
    connect(m_addExecutive, &QPushButton::clicked, m_logic, [logic] { logic->addExecutive(); });
    // refreshTree and refreshPosts both begin with refreshOrganisation, so the loading labels and
    // the held first frame are settled whichever of the three loads ends last.
    m_logic->watch(this, OrganizationalManagementLogic::kOrgId, [this] { refreshOrganisation(); });
    m_logic->watch(this, OrganizationalManagementLogic::kTreeId, [this] { refreshTree(); });
    m_logic->watch(this, OrganizationalManagementLogic::kPostsId, [this] { refreshPosts(); });
    followTheme(this, [this](const ThemeData& theme) {
        // The five colours fill %1 to %5 in the order of the arguments of this one arg() call.
        // HexArgb keeps the transparency of the dark theme's hint colour, which a plain name()
        // would drop.
        setStyleSheet(
            QStringLiteral("#orgPage, #orgContent { background: %1; } #orgCard { background: %2; "
                           "border-radius: 10px; } #orgCardTitle { font-size: 17px; font-weight: bold; "
                           "color: %3; } #orgColumn { color: %5; } #orgName, #orgInvite, "
                           "#departmentName { color: %3; font-size: 15px; } QLineEdit { color: %3; "
                           "background: transparent; border: 1px solid #C8CCD4; border-radius: 6px; "
                           "padding: 6px; } QLineEdit[readOnly=\"true\"] { border-color: transparent; } "
                           "#addDepartment, #addExecutive { color: %4; border: 1px dashed %4; border-radius: 6px; "
                           "background: transparent; font-size: 15px; } #departmentMore { color: %4; font-size: 20px; "
                           "font-weight: bold; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name(),
                    theme.linkColor.name(),
                    theme.dark ? theme.hintColor.name(QColor::HexArgb) : QStringLiteral("#929292")));
    });
    // The logic may have finished loading before the page was built; the frame is held only while
    // a load is outstanding, and refreshOrganisation releases it.
    if (!m_logic->loaded())
        framework::holdFirstFrame(this);
    // The first fill is done by hand, because updates sent before the watchers were registered did
    // not reach this page.
    refreshOrganisation();
    refreshTree();
    refreshPosts();
}

void OrganizationalManagementPage::refreshOrganisation()
{
    // Until each first load ends, its place says so (no empty name, code or list as the answer).
    const bool named = m_logic->organisationLoaded;
    const QString loading = QStringLiteral("加载中...");
    m_name->setText(QStringLiteral("当前组织：") + (named ? m_logic->organisationName() : loading));
    m_invite->setText(QStringLiteral("邀请码：") + (named ? m_logic->inviteCode() : loading));
    m_copy->setEnabled(named);
    m_treeLoading->setVisible(!m_logic->departmentsLoaded);
    m_postsLoading->setVisible(!m_logic->postsLoaded);
    // isAdmin is false until getLocalUser has matched the login with the organisation's contact,
    // so the add buttons cannot appear before the organisation record has come.
    m_addDepartment->setVisible(m_logic->isAdmin);
    m_addExecutive->setVisible(m_logic->isAdmin);
    // Passed again on every later refresh, so releaseFirstFrame has to bear repeated calls.
    if (m_logic->loaded())
        framework::releaseFirstFrame(this);
}

void OrganizationalManagementPage::refreshTree()
{
    refreshOrganisation();
    clearLayoutDetached(m_treeRows); // a row's own button may be signalling
    // The roots have level 0, which means no indent.
    _buildDepartmentTree(m_logic->departmentTree, 0);
}

void OrganizationalManagementPage::_buildDepartmentTree(const std::vector<std::unique_ptr<TreeNode>>& nodes, int level)
{
    // Goes depth first, so a parent's row is directly followed by those of its children and the
    // flat layout reads as a tree. Collapsed nodes get a row but their subtree gets none: with A
    // open above B, and B closed above C, the rows are A at level 0 and B at level 1.
    for (const auto& node : nodes) {
        m_treeRows->addWidget(_buildDepartmentItem(node.get(), level));
        if (node->isExpanded && !node->children.empty())
            _buildDepartmentTree(node->children, level + 1);
    }
}

QWidget* OrganizationalManagementPage::_buildDepartmentItem(TreeNode* node, int level)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("departmentRow"));
    row->setProperty("departmentId", node->id);
    auto* line = new QHBoxLayout(row);
    // Each level moves the row 20 pixels to the right, so a department at level 2 starts at 40.
    line->setContentsMargins(20 * level, 6, 0, 6);
    // The handlers copy the id and not the node: a reload frees the node while this row may still
    // be on the screen.
    const QString id = node->id;
    QPointer<OrganizationalManagementLogic> logic = m_logic;
    auto* arrow = new QToolButton;
    arrow->setObjectName(QStringLiteral("departmentArrow"));
    arrow->setAutoRaise(true);
    arrow->setFixedSize(24, 24);
    if (node->children.empty()) {
        arrow->setEnabled(false); // keeps the names aligned
    } else {
        arrow->setArrowType(node->isExpanded ? Qt::DownArrow : Qt::RightArrow);
        // Folding changes only the local forest and is not sent to the server. The node is found
        // by id at the click, and nothing happens if it has gone.
        connect(arrow, &QToolButton::clicked, this, [this, id] {
            if (TreeNode* toggled = ListToTreeUtil::find(m_logic->departmentTree, id)) {
                toggled->isExpanded = !toggled->isExpanded;
                m_logic->update({OrganizationalManagementLogic::kTreeId});
            }
        });
    }
    line->addWidget(arrow);
    auto* name = plainLabel(node->name);
    name->setObjectName(QStringLiteral("departmentName"));
    line->addWidget(name, 1);
    // Decided when the row is built, which is why getLocalUser also sends the tree's update id:
    // the rows are then made again with the right buttons.
    if (m_logic->isAdmin) {
        auto* more = new QToolButton;
        more->setObjectName(QStringLiteral("departmentMore"));
        more->setText(QStringLiteral("⋯"));
        more->setAutoRaise(true);
        more->setCursor(Qt::PointingHandCursor);
        // The context object here is the page and not the logic, so the connection can outlast the
        // logic and the pointer is tested.
        connect(more, &QToolButton::clicked, this, [logic, id] {
            if (logic)
                showDepartmentActions(logic, id);
        });
        line->addWidget(more);
    }
    return row;
}

void OrganizationalManagementPage::refreshPosts()
{
    refreshOrganisation();
    // The ids are compared as an ordered list, so a post that was added, removed or moved leads to
    // new rows, while a changed name or level does not.
    QStringList ids;
    for (const Executive& post : m_logic->executives)
        ids.append(post.id);
    // The "admin" property records the right the present rows were built for. Before it is first
    // set it reads as false, which fits the empty layout. Keeping the rows otherwise preserves the
    // focus and cursor of a field in use.
    if (ids != m_postIds || m_posts->property("admin").toBool() != m_logic->isAdmin) {
        clearLayoutDetached(m_postRows);
        for (const QString& id : ids)
            m_postRows->addWidget(_buildExecutiveItem(id));
        m_postIds = ids;
        m_posts->setProperty("admin", m_logic->isAdmin);
    }
    // Each field shows the stored value: a refused change returns to it.
    for (int index = 0; index < m_logic->executives.size(); ++index) {
        // Row and post share an index because the rows were built in the order of the ids. The
        // layout must therefore hold nothing but these rows.
        const Executive& post = m_logic->executives[index];
        QWidget* row = m_postRows->itemAt(index)->widget();
        auto* name = row->findChild<QLineEdit*>(QStringLiteral("executiveName"));
        auto* sort = row->findChild<QLineEdit*>(QStringLiteral("executiveSort"));
        // setText moves the cursor to the end, so it is called only when the text differs. It does
        // not emit textEdited, so restoring a stored value starts no new save.
        if (name->text() != post.name)
            name->setText(post.name);
        if (sort->text() != post.sort)
            sort->setText(post.sort);
    }
}

QWidget* OrganizationalManagementPage::_buildExecutiveItem(const QString& id)
{
    // The name and the level side by side, or the level under the name where the row is too narrow
    // for both fields at their least width.
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("executiveName"));
    name->setPlaceholderText(QStringLiteral("输入岗位名称"));
    name->setMinimumWidth(kLeastFieldWidth);
    auto* sort = new QLineEdit;
    sort->setObjectName(QStringLiteral("executiveSort"));
    sort->setPlaceholderText(QStringLiteral("输入级别"));
    sort->setMinimumWidth(kLeastFieldWidth);
    // The pattern also accepts an empty text, so the field can be cleared before a new level is
    // typed; updateExecutive does not send an empty level. The validator belongs to the field and
    // is deleted with it.
    sort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), sort));
    sort->setInputMethodHints(Qt::ImhDigitsOnly);
    // A member without the admin right sees the values as plain text, since the page's style sheet
    // makes the border of read-only fields transparent.
    name->setReadOnly(!m_logic->isAdmin);
    sort->setReadOnly(!m_logic->isAdmin);
    auto* level = new QWidget;
    auto* levelLine = new QHBoxLayout(level);
    levelLine->setContentsMargins(0, 0, 0, 0);
    levelLine->addWidget(sort, 1);
    QPointer<OrganizationalManagementLogic> logic = m_logic;
    // textEdited reports the user's typing only, and each keystroke restarts nothing in the row
    // itself: the text goes to the logic, which delays the save.
    connect(name, &QLineEdit::textEdited, m_logic,
        [logic, id](const QString& text) { logic->updateExecutiveName(id, text); });
    connect(sort, &QLineEdit::textEdited, m_logic,
        [logic, id](const QString& text) { logic->updateExecutiveSort(id, text); });
    if (m_logic->isAdmin) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("executiveDelete"));
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(currentTheme().alertTextColor.name()));
        // Only asks for confirmation; the row disappears when the logic has removed the post and
        // sends the posts' update id.
        connect(remove, &QToolButton::clicked, m_logic, [logic, id] { showDeleteExecutiveDialog(logic, id); });
        levelLine->addWidget(remove);
    } else {
        // Keeps some room at the end of the line, where an administrator's row has its delete
        // button.
        levelLine->addSpacing(28);
    }
    // The width both parts need side by side: the name's 160, the gap of 6 and the least width of
    // the level part. Without the delete button that part needs at least 160 + 28 = 188, so the
    // sum is at least 354. It has to be computed after levelLine is filled, because the size hint
    // comes from that layout.
    auto* row = new StackingRow(kLeastFieldWidth + 6 + level->minimumSizeHint().width());
    row->setObjectName(QStringLiteral("executiveRow"));
    row->setContentsMargins(0, 4, 0, 4);
    // The same 6 that is counted in the width above; the two have to change together.
    row->rowLayout()->setSpacing(6);
    row->rowLayout()->addWidget(name, 3);
    row->rowLayout()->addWidget(level, 1);
    return row;
}
