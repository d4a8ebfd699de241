#include "devserver/demo/demo.h"

namespace devserver::demo {

void install(DevServer& server)
{
    installAccount(server);
    installProjects(server);
    installImSide(server);
}

} // namespace devserver::demo
