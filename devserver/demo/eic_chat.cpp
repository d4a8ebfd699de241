// The demo's external-information panel: per project a conversation log kept while the server
// runs, from a root message with a six-character id through a question whose answer has two
// siblings (the later one shown); a switch by path shows the branch ending there, deletion keeps
// the root alone.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QHash>
#include <QSet>
#include <memory>

namespace devserver::demo {

namespace {

Json eicDemoMessage(const std::string& role, const std::string& id, const std::string& pid, const std::string& path,
    const std::string& children, const std::string& text)
{
    return Json{{"role", role}, {"id", id}, {"pid", pid}, {"path", path}, {"level_ids", children},
        {"content", {{"content", text}, {"think", ""}}}, {"ex", "[]"}};
}

// The log of one project: the root, and unless deleted the question with answer `answer` shown.
Json eicDemoLog(bool deleted, const std::string& answer)
{
    Json log = Json::array({eicDemoMessage("assistant", "400001", "0", "400001", deleted ? "" : "400002", "")});
    if (deleted)
        return log;
    log.push_back(
        eicDemoMessage("user", "400002", "400001", "400001_400002", "400003_400004", "收集园区周边的新能源补贴政策"));
    const std::string text = answer == "400003"
        ? "已收集到 **3 条**相关政策，最新一条于本月发布。"
        : "已整理园区周边的新能源补贴政策：\n\n1. 市级光伏补贴（每瓦 0.3 元）\n2. 区级储能设备奖励\n\n"
          "来源链接见下表，建议先确认 `申报截止日期`。";
    log.push_back(eicDemoMessage("assistant", answer, "400002", "400001_400002_" + answer, "", text));
    return log;
}

} // namespace

void installEicChat(DevServer& server)
{
    struct EicDemo {
        QSet<QString> deleted; // project ids
        QHash<QString, std::string> shown; // project id -> the answer shown
    };
    auto demo = std::make_shared<EicDemo>();
    server.route("GET", "/im-p/api/v1/project/kg/chat/log", signedIn([demo](const RecordedRequest& request) {
        const QString project = QString::fromStdString(queryText(request, "project_id"));
        return Reply::envelope(eicDemoLog(demo->deleted.contains(project), demo->shown.value(project, "400004")));
    }));
    server.route("POST", "/im-p/api/v1/project/kg/chat/switch", signedIn([demo](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const QString project = QString::fromStdString(textOf(body, "project_id"));
        const std::string path = textOf(body, "path");
        const std::string answer = path.ends_with("400003") ? "400003" : "400004";
        demo->shown.insert(project, answer);
        return Reply::envelope(eicDemoLog(demo->deleted.contains(project), answer));
    }));
    server.route("POST", "/im-p/api/v1/project/kg/chat/delete", signedIn([demo](const RecordedRequest& request) {
        demo->deleted.insert(QString::fromStdString(textOf(bodyOf(request), "project_id")));
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
