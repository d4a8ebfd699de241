/*
 * Keeps a branching conversation as a map of nodes linked both ways: each node holds its parent's
 * id and its children's ids, oldest first. The shown branch is not stored but found by following
 * parents up from m_leaf, so adding a turn or switching branch only has to move m_leaf.
 * plantRoot() must come before addTurn(), which falls back on m_leaf as parent.
 */
#include "devserver/demo/chat_tree.h"

#include "devserver/reply.h"

namespace devserver::demo {

void ChatTree::plantRoot(int& nextId, const std::string& text)
{
    m_nodes.clear();
    m_root = std::to_string(nextId++);
    m_nodes[m_root] = ChatTreeNode{"assistant", text, {}, {}, ""};
    m_leaf = m_root;
}

std::string ChatTree::add(int& nextId, const std::string& parent, ChatTreeNode node)
{
    const std::string id = std::to_string(nextId++);
    node.parent = parent;
    m_nodes[id] = std::move(node);
    // `parent` must already be in the tree: operator[] would otherwise create an empty node for
    // it.
    m_nodes[parent].children.push_back(id);
    return id;
}

ChatTreeTurn ChatTree::addTurn(int& nextId, const Json& body, const std::string& answer)
{
    ChatTreeTurn turn;
    std::string parent = textOf(body, "pid");
    if (!contains(parent))
        parent = m_leaf;
    turn.regenerated = !textOf(body, "retry_id").empty();
    // Retrying question 2, already answered by 3, adds answer 4 beside it, so children("2")
    // becomes "3_4".
    turn.question = turn.regenerated
        ? parent // a regeneration answers the same question again
        : add(nextId, parent, ChatTreeNode{"user", textOf(body, "inp"), {}, {}, textOf(body, "ex", "[]")});
    turn.answer = add(nextId, turn.question, ChatTreeNode{"assistant", answer, {}, {}, ""});
    m_leaf = turn.answer;
    return turn;
}

std::string ChatTree::path(const std::string& id) const
{
    std::string path = id;
    // Root 1, question 2 and answer 3 give "1_2_3"; an unknown id comes back unchanged.
    for (std::string at = id; contains(at) && !m_nodes.at(at).parent.empty();) {
        at = m_nodes.at(at).parent;
        path = at + "_" + path;
    }
    return path;
}

std::string ChatTree::children(const std::string& id) const
{
    std::string ids;
    if (contains(id))
        for (const std::string& child : m_nodes.at(id).children)
            ids += (ids.empty() ? "" : "_") + child;
    return ids;
}

Json ChatTree::message(const std::string& id) const
{
    const ChatTreeNode& node = m_nodes.at(id);
    return Json{{"role", node.role}, {"id", id}, {"content", {{"content", node.content}, {"think", ""}}},
        {"level_ids", children(id)}, {"path", path(id)}, {"pid", node.parent.empty() ? "0" : node.parent},
        {"ex", node.ex}};
}

Json ChatTree::log() const
{
    std::vector<std::string> ids;
    // The walk ends at the root's empty parent, which is no node's id.
    for (std::string id = m_leaf; contains(id); id = m_nodes.at(id).parent)
        ids.insert(ids.begin(), id);
    Json list = Json::array();
    for (const std::string& id : ids)
        list.push_back(message(id));
    return list;
}

bool ChatTree::switchTo(const std::string& path)
{
    const size_t cut = path.rfind('_');
    std::string leaf = path.substr(cut == std::string::npos ? 0 : cut + 1);
    if (!contains(leaf))
        return false;
    // The last child is the newest. An unknown id has returned earlier, leaving the shown branch
    // as it was.
    while (!m_nodes.at(leaf).children.empty())
        leaf = m_nodes.at(leaf).children.back();
    m_leaf = leaf;
    return true;
}

void ChatTree::keepRoot()
{
    if (!hasRoot())
        return;
    // Copied out because clear() destroys the node.
    ChatTreeNode root = m_nodes.at(m_root);
    root.children.clear();
    m_nodes.clear();
    m_nodes[m_root] = std::move(root);
    m_leaf = m_root;
}

QByteArray ChatTree::questionEvent(const std::string& id) const
{
    const Json asked = message(id);
    return streamEvent({{"event", "message"}, {"role", "user"}, {"id", id}, {"ex", asked["ex"]},
        {"path", asked["path"]}, {"level_ids", asked["level_ids"]}, {"data", asked["content"]}});
}

} // namespace devserver::demo
