#include "devserver/demo/workspace_sessions.h"

#include "devserver/dev_server.h"

#include <QObject>

namespace devserver::demo {

namespace {

Json historyMessage(const std::string& id, const std::string& pid, const std::string& path, const char* role,
    const std::string& content, const std::string& levelIds = {})
{
    return {{"id", id}, {"answer_type", 0}, {"role", role}, {"think", ""}, {"content", {{"content", content}}},
        {"ex", ""}, {"path", path}, {"edit", false}, {"pid", pid}, {"level_ids", levelIds},
        {"expert_ids", Json::array()}, {"expert_info", Json::array()}, {"expert_msgs", Json::array()}};
}

// The greeting every session starts with: its history's root, whose id and path a first question
// names as its parent.
Json sessionRoot(int sessionId)
{
    const std::string id = std::to_string(sessionId) + "01";
    return historyMessage(id, std::to_string(sessionId), std::to_string(sessionId) + "_" + id, "assistant",
        "你好，我是澜川知策。可以向我提问项目资料、让我分析数据或撰写内容。");
}

Json sessionRow(int id, const char* name, const char* created, int collect)
{
    return Json{{"id", std::to_string(id)}, {"prompt", ""}, {"name", name}, {"create_time", created},
        {"project_p_model_id", ""}, {"collect", collect}, {"project_p_model", Json::object()}};
}

// Holds the book as a child of its server, so it lives and dies with it.
class SessionsHolder : public QObject {
public:
    using QObject::QObject;
    std::shared_ptr<WorkspaceSessions> book = std::make_shared<WorkspaceSessions>();
};

} // namespace

WorkspaceSessions::WorkspaceSessions()
{
    sessions["3106"] = Json::array({sessionRow(9002, "月度能耗分析", "2025-03-04 16:20:00", 1),
        sessionRow(9001, "能耗数据接入方案", "2025-03-02 10:05:00", 0)});
    sessions["3105"] = Json::array({sessionRow(9000, "回收政策梳理", "2025-02-20 14:00:00", 0)});
    // A question answered twice: the branch through the newer answer is shown first.
    const Json question
        = historyMessage("100101", "9001", "9001_100101", "user", "园区能耗数据有哪些接入方式？", "100102_100103");
    const Json first = historyMessage("100102", "100101", "9001_100101_100102", "assistant",
        "常见的接入方式有三种：\n\n1. **电表直采**：通过 Modbus 网关采集分项电表；\n"
        "2. **楼宇自控对接**：从 BA 系统读取暖通与照明数据；\n3. "
        "**人工补录**：水、气等暂无远传的表计按月录入。");
    const Json second = historyMessage("100103", "100101", "9001_100101_100103", "assistant",
        "| 方式 | 适用表计 | 频率 |\n|---|---|---|\n| 电表直采 | 分项电表 | 15 分钟 |\n"
        "| 人工补录 | 水、气表 | 每月 |\n\n按月对比 `同比` 与 `环比`，先看分项电表。");
    messages["9001"] = Json::array({question, second});
    messages["9002"] = Json::array({sessionRoot(9002)});
    branches["9001_100101_100102"] = Json::array({question, first});
    branches["9001_100101_100103"] = Json::array({question, second});
}

Json* WorkspaceSessions::find(const std::string& sessionId)
{
    for (Json& list : sessions)
        for (Json& session : list)
            if (session["id"] == sessionId)
                return &session;
    return nullptr;
}

void WorkspaceSessions::start(int sessionId)
{
    messages[QString::number(sessionId)] = Json::array({sessionRoot(sessionId)});
}

void WorkspaceSessions::recordTurn(const Json& body, int question, int answer, const std::string& content)
{
    const QString session = QString::fromStdString(textOf(body, "project_p_id"));
    if (session.isEmpty() || !messages.contains(session))
        return;
    const std::string pid = textOf(body, "pid");
    Json branch = messages.value(session);
    // The branch up to the parent (the whole branch when the parent is not on it).
    for (size_t at = 0; at < branch.size(); ++at)
        if (branch[at].value("id", std::string()) == pid) {
            branch.erase(branch.begin() + std::ptrdiff_t(at) + 1, branch.end());
            break;
        }
    const std::string questionId = std::to_string(question);
    const std::string answerId = std::to_string(answer);
    // The parent lists its children's ids, the new question last.
    if (!branch.empty() && branch.back().value("id", std::string()) == pid) {
        const std::string children = branch.back().value("level_ids", std::string());
        branch.back()["level_ids"] = children.empty() ? questionId : children + "_" + questionId;
    }
    const std::string questionPath = textOf(body, "path", "0") + "_" + questionId;
    branch.push_back(historyMessage(questionId, pid, questionPath, "user", textOf(body, "inp"), answerId));
    branch.push_back(historyMessage(answerId, questionId, questionPath + "_" + answerId, "assistant", content));
    messages[session] = branch;
    branches[QString::fromStdString(questionPath + "_" + answerId)] = branch;
}

std::shared_ptr<WorkspaceSessions> workspaceSessions(DevServer& server)
{
    // By its C++ type: the holder has no meta-object of its own, so findChild would take any child.
    for (QObject* child : server.children())
        if (auto* holder = dynamic_cast<SessionsHolder*>(child))
            return holder->book;
    return (new SessionsHolder(&server))->book;
}

} // namespace devserver::demo
