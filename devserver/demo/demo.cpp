#include "devserver/demo/demo.h"

namespace devserver::demo {

void install(DevServer& server)
{
    installAccount(server);
    installProjects(server);
}

} // namespace devserver::demo
