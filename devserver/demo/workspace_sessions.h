// The demo projects' AI workspace sessions and their histories, kept while the server runs: the
// session routes list, make, rename and delete sessions, the chat routes add each question and its
// answer, so that a session opened again shows what was asked and answered. One book per server.
#pragma once

#include "devserver/demo/requests.h"

#include <QMap>
#include <QString>
#include <memory>

namespace devserver {
class DevServer;
}

namespace devserver::demo {

struct WorkspaceSessions {
    QMap<QString, Json> sessions; // project id -> list of sessions, newest first
    QMap<QString, Json> messages; // session id -> the branch shown
    QMap<QString, Json> branches; // path of a branch's last message -> that branch
    int nextSessionId = 9003;

    WorkspaceSessions();

    Json* find(const std::string& sessionId);
    // A new session's history: the greeting alone.
    void start(int sessionId);
    // The turn of a send (`body`: "project_p_id", "inp", "pid", "path"): the question `question`
    // under the message "pid" of the session's branch and the answer `answer` with `content`. The
    // branch shown ends with them; what followed "pid" before stays reachable by its path.
    void recordTurn(const Json& body, int question, int answer, const std::string& content);
};

// The server's book (made on first use).
std::shared_ptr<WorkspaceSessions> workspaceSessions(DevServer& server);

} // namespace devserver::demo
