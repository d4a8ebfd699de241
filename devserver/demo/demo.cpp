#include "devserver/demo/demo.h"

namespace devserver::demo {

void install(DevServer& server)
{
    installAccount(server);
    installProjects(server);
    installImSide(server);
    installProjectWork(server);
}

} // namespace devserver::demo
