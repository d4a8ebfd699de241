// A chat panel's conversation tree in the demo (expert and external-information panels), kept while
// the server runs: messages by id from one root, each with its later siblings as children, and the
// branch shown ending at `leaf`. Ids come from the caller's counter (six digits and more).
#pragma once

#include "devserver/demo/requests.h"

#include <QByteArray>
#include <map>
#include <string>
#include <vector>

namespace devserver::demo {

struct ChatTreeNode {
    std::string role;
    std::string content;
    std::string parent; // empty for the root
    std::vector<std::string> children;
    std::string ex;
};

// One send added to a tree: its question and the new answer.
struct ChatTreeTurn {
    std::string question;
    std::string answer;
    bool regenerated = false; // a sibling answer of an asked question
};

class ChatTree {
public:
    bool hasRoot() const { return !m_root.empty(); }
    // The root answer `text`, shown alone.
    void plantRoot(int& nextId, const std::string& text);
    // A node under `parent` with the next id; gives the id.
    std::string add(int& nextId, const std::string& parent, ChatTreeNode node);
    // The send of `body` ("inp", "ex", "pid", "retry_id"): a question under "pid" (the shown leaf
    // when unknown) with an answer `answer`, or for a regeneration another answer of the question
    // "pid". The new answer is shown.
    ChatTreeTurn addTurn(int& nextId, const Json& body, const std::string& answer);

    // The message as the log lists it.
    Json message(const std::string& id) const;
    // The shown branch, root first.
    Json log() const;
    std::string path(const std::string& id) const;
    std::string children(const std::string& id) const; // joined by "_"
    bool contains(const std::string& id) const { return m_nodes.contains(id); }
    // Shows the branch through the last id of `path`, down its latest answers; false when unknown.
    bool switchTo(const std::string& path);
    // Forgets everything but the root.
    void keepRoot();

    // The user "message" event that echoes the question `id`.
    QByteArray questionEvent(const std::string& id) const;

private:
    std::map<std::string, ChatTreeNode> m_nodes;
    std::string m_root;
    std::string m_leaf;
};

} // namespace devserver::demo
