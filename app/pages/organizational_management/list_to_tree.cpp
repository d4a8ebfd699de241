#include "pages/organizational_management/list_to_tree.h"

#include <QHash>

namespace {

std::unique_ptr<TreeNode> treeNodeOf(const Json& item)
{
    auto node = std::make_unique<TreeNode>();
    const Json empty;
    const auto value = [&](const char* key) -> const Json& {
        if (!item.is_object())
            return empty;
        const auto found = item.find(key);
        return found == item.end() ? empty : *found;
    };
    node->id = ListToTreeUtil::textForm(value("id"));
    if (!value("pid").is_null())
        node->pid = ListToTreeUtil::textForm(value("pid"));
    node->name = value("name").is_null() ? QString() : ListToTreeUtil::textForm(value("name"));
    // A flag of another type than boolean is taken as absent.
    if (value("isExpanded").is_boolean())
        node->isExpanded = value("isExpanded").get<bool>();
    return node;
}

} // namespace

QString ListToTreeUtil::textForm(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

TreeForest ListToTreeUtil::listToTree(const Json& list)
{
    // Pass one: the nodes by id, in the order the ids were first seen.
    std::vector<std::unique_ptr<TreeNode>> table;
    QHash<QString, size_t> placeOf;
    if (list.is_array()) {
        for (const Json& item : list) {
            auto node = treeNodeOf(item);
            const auto seen = placeOf.constFind(node->id);
            if (seen != placeOf.constEnd()) {
                table[*seen] = std::move(node);
                continue;
            }
            placeOf.insert(node->id, table.size());
            table.push_back(std::move(node));
        }
    }
    // Each node's parent, as a place in the table; -1 for roots, -2 for orphans.
    std::vector<long long> parentOf(table.size(), -2);
    for (size_t place = 0; place < table.size(); ++place) {
        const std::optional<QString>& pid = table[place]->pid;
        if (pid && (pid->isEmpty() || *pid == QLatin1String("0")))
            parentOf[place] = -1;
        else if (pid && placeOf.contains(*pid))
            parentOf[place] = (long long)placeOf.value(*pid);
    }
    // A node reaches a root, or it is dropped (orphans and cycles alike).
    std::vector<char> rooted(table.size(), 0);
    for (size_t place = 0; place < table.size(); ++place) {
        long long step = (long long)place;
        size_t walked = 0;
        while (step >= 0 && walked <= table.size()) {
            step = parentOf[size_t(step)];
            ++walked;
        }
        rooted[place] = step == -1;
    }
    // Pass two, in table order: parents are linked by address, so the order does not matter.
    std::vector<TreeNode*> address(table.size());
    for (size_t place = 0; place < table.size(); ++place)
        address[place] = table[place].get();
    TreeForest roots;
    for (size_t place = 0; place < table.size(); ++place) {
        if (!rooted[place])
            continue;
        if (parentOf[place] == -1)
            roots.push_back(std::move(table[place]));
        else
            address[size_t(parentOf[place])]->children.push_back(std::move(table[place]));
    }
    return roots;
}

TreeNode* ListToTreeUtil::find(const TreeForest& forest, const QString& id)
{
    for (const auto& node : forest) {
        if (node->id == id)
            return node.get();
        if (TreeNode* found = find(node->children, id))
            return found;
    }
    return nullptr;
}
