/*
 * Draws an outline of report nodes as a flat column of rows in which only the left margin shows
 * the depth. setTree() stores the nodes, the selection and the writing flag and rebuilds the rows;
 * buildTree() walks depth first and enters only expanded parents. Boxes and arrows write straight
 * into the node, while checks, clicks and menu choices go out through the callbacks. Rows and
 * menus keep raw node pointers, so the owner must keep the nodes alive as long as these can still
 * report.
 */
#include "pages/project_report/components/tree/report_tree_view.h"

#include "components/common/layout_utils.h"
#include "framework/plain_label.h"
#include "pages/project_report/report_palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace report_outline {

namespace {

constexpr int kRowHeight = 26;
// Pixels of left margin per level: a root starts at 0, a node at depth 3 at 60.
constexpr int kIndentPerLevel = 20;
// How far above the pointer the menu is asked to open: a press at y 500 asks for a top edge at
// 420.
constexpr int kMenuLift = 80;

// A row that reports a left click and a right press (the arrow and the box take their own).
class TreeRow : public QWidget {
public:
    std::function<void()> onClick;
    std::function<void(const QPoint&)> onMenu;

    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton && onMenu)
            onMenu(event->globalPosition().toPoint());
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing outside the row cancels the click. The callback may rebuild the tree, and the
        // base handler still runs on this row afterwards, which works because rebuild() puts off
        // deleting the old rows.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
        QWidget::mouseReleaseEvent(event);
    }
};

QLabel* markLabel(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* mark = plainLabel(text, parent);
    mark->setObjectName(name);
    mark->setStyleSheet(style);
    return mark;
}

} // namespace

Tree::Tree(Params params, QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(10, 0, 20, 20);
    m_rows->setSpacing(8);
    // This stretch stays the last item for good: rebuild() leaves it in place and buildTree()
    // inserts in front of it.
    m_rows->addStretch();
}

const QList<QPair<QString, QString>>& Tree::menuEntries()
{
    static const QList<QPair<QString, QString>> entries{{QStringLiteral("编辑要点"), QStringLiteral("editPrompt")},
        {QStringLiteral("添加节点"), QStringLiteral("add")}, {QStringLiteral("编辑节点"), QStringLiteral("edit")},
        {QStringLiteral("删除节点"), QStringLiteral("del")}};
    return entries;
}

void Tree::setTree(const ReportForest& nodes, const QString& selectedId, bool isAutoWriting)
{
    m_nodes = nodes;
    m_selectedId = selectedId;
    m_isAutoWriting = isAutoWriting;
    rebuild();
}

QWidget* Tree::rowOf(const QString& id) const
{
    // Only rows that are drawn are searched, so a node below a collapsed parent gives nullptr
    // although it is part of the outline.
    for (QWidget* row : findChildren<QWidget*>(QStringLiteral("treeRow"), Qt::FindDirectChildrenOnly))
        if (row->property("nodeId").toString() == id)
            return row;
    return nullptr;
}

void Tree::rebuild()
{
    clearLayoutDetached(m_rows, 1); // gone from the tree now, deleted once their events are over
    buildTree(m_nodes, 0);
}

void Tree::buildTree(const ReportForest& nodes, int depth)
{
    for (ReportNode* node : nodes) {
        // count() includes the closing stretch: with three rows it is 4, and the next row goes in
        // at index 3, just before the stretch.
        m_rows->insertWidget(m_rows->count() - 1, buildItem(node, depth));
        // The children of a collapsed node keep their own expanded flags, so opening it again
        // brings back the same shape below it.
        if (node->task.expanded && !node->isLeaf())
            buildTree(node->children, depth + 1);
    }
}

QWidget* Tree::buildItem(ReportNode* node, int depth)
{
    const ReportPalette palette = ReportPalette::current();
    // An empty selected id means no selection; without the first test a node with an empty id
    // would be highlighted.
    const bool selected = !m_selectedId.isEmpty() && node->task.id == m_selectedId;
    const QColor text = selected ? QColor(Qt::white) : palette.text;
    auto* row = new TreeRow(this);
    row->setObjectName(QStringLiteral("treeRow"));
    row->setProperty("nodeId", node->task.id);
    row->setProperty("selected", selected);
    row->setAttribute(Qt::WA_StyledBackground);
    row->setAttribute(Qt::WA_Hover);
    row->setFixedHeight(kRowHeight);
    row->setStyleSheet(selected ? QStringLiteral("#treeRow { background: #257CFF; border-radius: 4px; }")
                                : QStringLiteral("#treeRow { background: transparent; border-radius: 4px; }"
                                                 " #treeRow:hover { background: rgba(37, 124, 255, 26); }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kIndentPerLevel * depth, 0, 4, 0);
    layout->setSpacing(8);
    QPointer<Tree> self(this);
    if (node->isLeaf()) {
        auto* box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("treeCheck"));
        // Set before the connection is made, so that drawing a checked node does not report a
        // check.
        box->setChecked(node->task.checked);
        connect(box, &QCheckBox::toggled, this, [this, node](bool on) {
            node->task.checked = on;
            if (m_params.onCheck)
                m_params.onCheck(node, QStringLiteral("check"));
        });
        layout->addWidget(box);
    } else {
        auto* arrow = new QToolButton(row);
        arrow->setObjectName(QStringLiteral("treeArrow"));
        arrow->setAutoRaise(true);
        arrow->setArrowType(node->task.expanded ? Qt::DownArrow : Qt::RightArrow);
        arrow->setFixedSize(18, 18);
        connect(arrow, &QToolButton::clicked, this, [this, node] {
            node->task.expanded = !node->task.expanded;
            // Queued because rebuild() takes away the arrow whose clicked signal is still being
            // delivered. With the tree as context, the call is dropped if the tree is destroyed
            // first.
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        layout->addWidget(arrow);
    }
    auto* name = plainLabel(QString(), row);
    name->setObjectName(QStringLiteral("treeName"));
    name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; color: %1;").arg(text.name()));
    // The cut is at 400 pixels whatever the width of the row; the tooltip carries the whole
    // question.
    name->setText(name->fontMetrics().elidedText(node->task.question, Qt::ElideRight, 400));
    name->setToolTip(plainToolTip(node->task.question));
    // Lets the layout make the label narrower than its text, which would otherwise hold the row at
    // that width.
    name->setMinimumWidth(1);
    layout->addWidget(name, 1);
    if (selected && m_isAutoWriting)
        layout->addWidget(markLabel(QStringLiteral("treeSpinner"), QStringLiteral("◌"),
            QStringLiteral("color: #FFB300; font-size: 14px; font-weight: bold;"), row));
    if (node->task.records.is_array() && !node->task.records.empty())
        layout->addWidget(markLabel(QStringLiteral("treeRecordsDot"), QString(),
            QStringLiteral("background: #34C759; border-radius: 5px; min-width: 10px; max-width: 10px;"
                           " min-height: 10px; max-height: 10px;"),
            row));
    // An answer of nothing but white space counts as no text.
    if (!node->task.answer.trimmed().isEmpty())
        layout->addWidget(markLabel(QStringLiteral("treeTextMark"), QStringLiteral("▤"),
            QStringLiteral("color: %1; font-size: 16px;").arg(text.name()), row));
    // A stored function is not dropped with its receiver as a connection is, hence the guarded
    // pointer to the tree. The node itself is not guarded.
    row->onClick = [self, node] {
        if (self && self->m_params.onClick)
            self->m_params.onClick(node, QStringLiteral("click"));
    };
    row->onMenu = [self, node](const QPoint& at) {
        if (self)
            self->openMenu(node, at);
    };
    return row;
}

void Tree::openMenu(ReportNode* node, const QPoint& globalPos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("treeMenu"));
    // Each right press makes a new menu, which deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [label, kind] : menuEntries()) {
        QAction* action = menu->addAction(label);
        connect(action, &QAction::triggered, this, [this, node, kind] {
            if (m_params.onMenu)
                m_params.onMenu(node, kind);
        });
    }
    // popup() returns at once, so the choice arrives later through triggered, and the node must
    // still exist then.
    menu->popup(QPoint(globalPos.x(), globalPos.y() - kMenuLift));
}

} // namespace report_outline
