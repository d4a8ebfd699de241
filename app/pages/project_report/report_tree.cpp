/*
 * Turns the flat list of report nodes into a forest, searches and exports it, and works out the
 * widths of the page's three panes. The list owns the nodes through shared pointers, while a
 * forest holds raw pointers into it, so the list must outlive the forest. After nodes are removed
 * from the list, the forest has to be built again with listToTree. The pane code is separate: it
 * stores the widths the user wants and derives from them the widths that fit.
 */
#include "pages/project_report/report_tree.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace ReportListToTreeUtil {

ReportForest listToTree(const ReportNodeList& nodes)
{
    // Codes are indexed before any linking, so a child may stand before its parent in the list.
    // Old children are cleared, which lets the same list be linked again without doubling them.
    QHash<QString, ReportNode*> byCode;
    byCode.reserve(qsizetype(nodes.size()));
    for (const ReportNodePtr& node : nodes) {
        node->children.clear();
        byCode.insert(node->task.code, node.get()); // a later duplicate wins
    }
    ReportForest roots;
    for (const ReportNodePtr& node : nodes) {
        const QString& parentCode = node->task.pcode;
        ReportNode* parent
            = parentCode.isEmpty() || parentCode == QLatin1String("0") ? nullptr : byCode.value(parentCode);
        // A node whose parent is unknown or is itself becomes a root. With codes 1 (pcode 0), 2
        // (pcode 1) and 3 (pcode 9), the roots are 1 and 3, and 2 hangs under 1.
        if (parent && parent != node.get())
            parent->children.push_back(node.get());
        else
            roots.push_back(node.get());
    }
    return roots;
}

} // namespace ReportListToTreeUtil

namespace report_tree {

ReportNodeList fromJson(const Json& list)
{
    ReportNodeList nodes;
    if (!list.is_array())
        return nodes;
    nodes.reserve(list.size());
    for (const auto& item : list)
        nodes.push_back(std::make_shared<ReportNode>(ReportNode{ReportTaskModel::fromJson(item), {}}));
    return nodes;
}

// Searches depth first, a node before its children, and returns the first match. The pointer is
// not owned by the caller.
ReportNode* getNodeById(const ReportForest& nodes, const QString& id)
{
    for (ReportNode* node : nodes) {
        if (node->task.id == id)
            return node;
        if (ReportNode* found = getNodeById(node->children, id))
            return found;
    }
    return nullptr;
}

namespace {

void collectChecked(const ReportForest& nodes, QStringList& ids)
{
    for (const ReportNode* node : nodes) {
        // A checked node counts even when its parent is unchecked, and a parent's id comes before
        // those of its children.
        if (node->task.checked)
            ids << node->task.id;
        collectChecked(node->children, ids);
    }
}

ReportTaskModel nestedNode(const ReportNode& node)
{
    ReportTaskModel task = node.task;
    // The tree lives in the ReportNode links, so the copied task's own children are discarded and
    // rebuilt from those links.
    task.children.clear();
    task.children.reserve(qsizetype(node.children.size()));
    for (const ReportNode* child : node.children)
        task.children.push_back(nestedNode(*child));
    return task;
}

Json nodeJson(const ReportNode& node)
{
    Json json = node.task.toJson(); // task.children is empty
    Json& children = json["children"];
    // A leaf gets an empty array too, so "children" is present in every node.
    children = Json::array();
    for (const ReportNode* child : node.children)
        children.push_back(nodeJson(*child));
    return json;
}

} // namespace

QStringList getCheckedIds(const ReportForest& nodes)
{
    QStringList ids;
    collectChecked(nodes, ids);
    return ids;
}

// Works on the pcode links of the list, not on a forest. With 1, 2 (pcode 1), 3 (pcode 2) and 4
// (pcode 0), removing code 1 returns 1, 2 and 3 and leaves 4.
ReportNodeList removeSubtree(ReportNodeList& nodes, const QString& code)
{
    // Every code below `code`, breadth first over the pcode links (a cycle ends at a seen code).
    QSet<QString> doomed{code};
    QList<QString> pending{code};
    QHash<QString, QList<QString>> childCodes;
    for (const ReportNodePtr& node : nodes)
        childCodes[node->task.pcode].push_back(node->task.code);
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        for (const QString& child : childCodes.value(current))
            if (!doomed.contains(child)) {
                doomed.insert(child);
                pending.push_back(child);
            }
    }
    ReportNodeList removed;
    // The stable partition keeps the list order in both halves. The removed half is copied out
    // before the erase, so the caller shares ownership and the nodes live on.
    auto kept = std::stable_partition(
        nodes.begin(), nodes.end(), [&doomed](const ReportNodePtr& node) { return !doomed.contains(node->task.code); });
    removed.assign(kept, nodes.end());
    nodes.erase(kept, nodes.end());
    return removed;
}

QList<ReportTaskModel> nested(const ReportForest& nodes)
{
    QList<ReportTaskModel> out;
    out.reserve(qsizetype(nodes.size()));
    for (const ReportNode* node : nodes)
        out.push_back(nestedNode(*node));
    return out;
}

Json toJson(const ReportForest& nodes)
{
    Json list = Json::array();
    for (const ReportNode* node : nodes)
        list.push_back(nodeJson(*node));
    return list;
}

} // namespace report_tree

PaneWidths PaneWidths::defaults(double available)
{
    // Panes are dropped as room runs out: first the editor, then the outline as well. In each case
    // the three widths add up to `available`.
    if (available - kLeft < kLeastChat)
        return {0, 0, available};
    const double editor = available - kLeft - kRight;
    if (editor < kLeastEditor)
        return {kLeft, 0, available - kLeft};
    return {kLeft, editor, kRight};
}

namespace {

// Narrows the editor, then the outline, toward their least until the chat keeps `chat`; what the
// chat still lacks.
double narrowFor(PaneWidths& out, double available, double chat)
{
    double missing = chat - (available - out.left - out.center);
    for (auto [giving, least] :
        {std::pair{&out.center, PaneWidths::kLeastEditor}, std::pair{&out.left, PaneWidths::kLeastOutline}}) {
        // A pane already below its least gives nothing, and the inner max keeps the clamp's bounds
        // in order. If 100 is missing and the editor has 60 to spare, it gives 60 and the outline
        // is asked for 40.
        const double given = std::clamp(missing, 0.0, std::max(0.0, *giving - least));
        *giving -= given;
        missing -= given;
    }
    return missing;
}

} // namespace

// Const on purpose for callers: the stored widths stay as the user set them, so they apply again
// once there is room. A result above zero from narrowFor means that the chat still lacks space
// with both panes at their least.
PaneWidths PaneWidths::placed(double available, double chatLeast) const
{
    const PaneWidths wanted{std::max(0.0, left), std::max(0.0, center), 0};
    const double chat = std::min(chatLeast, available);
    PaneWidths out = wanted;
    if (narrowFor(out, available, chat) > 0) {
        if (chatLeast > kLeastChat) {
            // The chat's preview or drawer: the editor gives way whole, then the outline.
            out = {wanted.left, 0, 0};
            if (narrowFor(out, available, chat) > 0)
                out.left = 0;
        } else {
            // The panes the user opened take the page; the chat keeps its strip, and so does the
            // editor where the outline and it cannot both keep their least.
            out = wanted;
            if (narrowFor(out, available, kStrip) > 0)
                out.center = std::min(wanted.center, kStrip);
            // The chat is held to its strip here, so one pane takes the rest: the editor if it is
            // wider than a strip, otherwise the outline.
            if (out.center > kStrip)
                out.center = available - out.left - kStrip;
            else
                out.left = std::max(0.0, available - out.center - kStrip);
        }
    }
    out.right = std::max(0.0, available - out.left - out.center);
    return out;
}

void PaneWidths::toggleLeft(double available)
{
    left = left != 0 ? 0 : kLeft;
    right = std::max(0.0, available - left - center);
}

void PaneWidths::toggleCenter(double available)
{
    // With 1000 available and an outline of 300, opening gives the editor 600 and the chat 100;
    // closing it again gives the chat 700.
    center = center != 0 ? 0 : 0.6 * available;
    right = std::max(0.0, available - left - center);
}

bool PaneWidths::dragLeft(double outline, double editor)
{
    // A drag that would push either neighbour below its least is refused whole and changes
    // nothing. The chat's width is not touched, as this divider only shifts space between outline
    // and editor.
    if (outline < kLeastOutline || editor < kLeastEditor)
        return false;
    left = outline;
    center = editor;
    return true;
}

bool PaneWidths::dragRight(double editor, double chat)
{
    // The same rule for the divider between editor and chat; the outline keeps its width.
    if (editor < kLeastEditor || chat < kLeastChat)
        return false;
    center = editor;
    right = chat;
    return true;
}
