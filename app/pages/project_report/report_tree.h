// The report outline as the page holds it: the flat node list in server order and the forest
// linked from it by `code` / `pcode`. Nodes are shared between the list and the forest (and the
// selection), so a relink replaces only the links. Pure helpers, no Qt objects.
#pragma once

#include "model/project/report_task_model.h"

#include <memory>
#include <vector>

// One outline node: the server's record and the links the last relink gave it. `task.children`
// stays empty; the links live in `children`.
struct ReportNode {
    ReportTaskModel task;
    std::vector<ReportNode*> children;

    bool isLeaf() const { return children.empty(); }
};

using ReportNodePtr = std::shared_ptr<ReportNode>;
using ReportNodeList = std::vector<ReportNodePtr>;
using ReportForest = std::vector<ReportNode*>;

namespace ReportListToTreeUtil {

// Links `nodes` into a forest: pcode "0", "" or unknown → root; when codes repeat the later node
// takes the children. Roots and children keep list order. Linear in the number of nodes.
ReportForest listToTree(const ReportNodeList& nodes);

} // namespace ReportListToTreeUtil

namespace report_tree {

ReportNodeList fromJson(const Json& list);
// The first node with `id` in pre-order; nullptr when none has it.
ReportNode* getNodeById(const ReportForest& nodes, const QString& id);
// The ids of the checked nodes in pre-order.
QStringList getCheckedIds(const ReportForest& nodes);
// Removes the node with `code` and every node below it (by pcode, as listed); the removed nodes.
ReportNodeList removeSubtree(ReportNodeList& nodes, const QString& code);
// The forest as the outline save sends it: each node's record with its children nested.
QList<ReportTaskModel> nested(const ReportForest& nodes);
Json toJson(const ReportForest& nodes);

} // namespace report_tree

// The widths of the outline, editor and chat panes; 0 is a collapsed pane.
struct PaneWidths {
    static constexpr double kLeft = 350;
    static constexpr double kRight = 420;
    // The least widths at which each pane's content is usable: the outline's tree and tools, the
    // editor's text column, the chat's conversation and composer whole.
    static constexpr double kLeastOutline = 200;
    static constexpr double kLeastEditor = 200;
    static constexpr double kLeastChat = 320;
    // A pane that gives way to the others keeps this strip: its toggle, the way back.
    static constexpr double kStrip = 30;

    double left = 0;
    double center = 0;
    double right = 0;

    // The defaults of a full layout: 350 / available − 770 / 420, the editor closed where that
    // leaves it less than kLeastEditor; where the outline would leave the chat less than
    // kLeastChat, the chat alone (0 / 0 / available).
    static PaneWidths defaults(double available);
    // The widths as placed. The editor, then the outline, narrow down to their least so that the
    // chat keeps `chatLeast` (at most the available width). Where even that leaves the chat short:
    // a chat that asks for more than its own least (its preview or drawer is open) makes the editor,
    // then the outline give way whole; else the panes the user opened take the page and the chat
    // keeps only its strip, and where the outline and the editor cannot both keep their least, the
    // editor keeps only its strip. The chat takes what remains.
    PaneWidths placed(double available, double chatLeast) const;
    // The toggles: the chat pane takes up the difference.
    void toggleLeft(double available);
    void toggleCenter(double available);
    // A drag of a handle: both widths or none (neither may be below its pane's least).
    bool dragLeft(double outline, double editor);
    bool dragRight(double editor, double chat);
};
