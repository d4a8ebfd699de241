// The organisation's departments as a forest: the server's flat list, where each department names
// its parent, turned into expandable nodes. Pure functions; the caller owns the nodes it gets.
#pragma once

#include "utils/json.h"
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One department. Mutable: the organisation page toggles, renames and appends in place.
struct TreeNode {
    QString id;
    std::optional<QString> pid; // "0" or "" at the top; absent when the item had none
    QString name;
    std::vector<std::unique_ptr<TreeNode>> children;
    bool isExpanded = true;
};

using TreeForest = std::vector<std::unique_ptr<TreeNode>>;

class ListToTreeUtil {
public:
    // The roots of `list` (JSON objects with "id", "pid", "name", "isExpanded"). Ids are compared
    // as text; a repeated id replaces the earlier item at its place; items whose parent is missing
    // (no pid, a null pid, an unknown pid) are dropped with their subtrees, and so are items whose
    // parents lead back to themselves.
    static TreeForest listToTree(const Json& list);

    // A JSON value as text: a text as it stands, numbers and booleans written out, null as "null".
    static QString textForm(const Json& value);

    // The node with that id anywhere under `forest`, or nullptr.
    static TreeNode* find(const TreeForest& forest, const QString& id);
};
