// The custody book and the routes that change it: hand-over (owner only), group creation and
// postponing the end date.
#include "devserver/demo/project_custody.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <QObject>

namespace devserver::demo {

namespace {

// Holds the book as a child of its server, so it lives and dies with it.
class CustodyHolder : public QObject {
public:
    explicit CustodyHolder(QObject* parent)
        : QObject(parent)
    {
        // A colleague's project, and a project whose group chat is made on first use.
        book->owners["3109"] = 10004;
        book->groups["3110"] = "";
        // The group chats the IM side's demo seed (platform/velmora_core/demo_seed.json) names
        // after its first conversations; the others are "g-<project id>" there too.
        for (const char* project : {"3102", "3103", "3104"})
            book->groups[project] = std::string("demo-") + project;
    }
    std::shared_ptr<ProjectCustody> book = std::make_shared<ProjectCustody>();
};

} // namespace

long long ProjectCustody::owner(const std::string& project) const
{
    const auto it = owners.find(project);
    return it == owners.end() ? kUserId : it->second;
}

std::string ProjectCustody::group(const std::string& project) const
{
    const auto it = groups.find(project);
    return it == groups.end() ? "g-" + project : it->second;
}

std::shared_ptr<ProjectCustody> projectCustody(DevServer& server)
{
    // By its C++ type: the holder has no meta-object of its own, so findChild would take any child.
    for (QObject* child : server.children())
        if (auto* holder = dynamic_cast<CustodyHolder*>(child))
            return holder->book;
    return (new CustodyHolder(&server))->book;
}

void installProjectCustody(DevServer& server)
{
    auto book = projectCustody(server);
    server.route("POST", "/im-p/api/v1/project/transfer", signedIn([book](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const std::string project = textOf(body, "project_id");
        if (book->owner(project) != kUserId)
            return Reply::failure(1, "只有项目主管可以移交项目");
        const long long to = numberOf(body, "user_id", -1);
        if (to < 0)
            return Reply::failure(1, "请选择成员");
        book->owners[project] = to;
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/createGroup", signedIn([book](const RecordedRequest& request) {
        const std::string project = textOf(bodyOf(request), "project_id");
        book->groups[project] = "g-" + project;
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/edit", signedIn([book](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (body.contains("delay_end_time"))
            book->delays[textOf(body, "id")] = textOf(body, "delay_end_time");
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
