// Who owns each demo project, its group chat and its postponed end, as hand-over, group creation
// and postponing change them. One book per server; the project record and the member routes read it.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace devserver {
class DevServer;
}

namespace devserver::demo {

struct ProjectCustody {
    std::map<std::string, long long> owners; // absent: the demo user
    std::map<std::string, std::string> groups; // absent: "g-<project id>"; empty: no group chat yet
    std::map<std::string, std::string> delays; // postponed end dates set by the client

    long long owner(const std::string& project) const;
    std::string group(const std::string& project) const;
};

// The server's book (made on first use).
std::shared_ptr<ProjectCustody> projectCustody(DevServer& server);

} // namespace devserver::demo
