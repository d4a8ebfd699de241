/*
 * Installs the demo's areas one after another on a single server; each call registers its own
 * routes there.
 */
#include "devserver/demo/demo.h"

namespace devserver::demo {

void install(DevServer& server)
{
    // The order matters where one area replaces another's plain answers: installKnowledge()
    // follows installProjectWork(), and installReportPage() has to follow installStartPoints().
    installAccount(server);
    installProjects(server);
    installImSide(server);
    installProjectWork(server);
    installProjectCustody(server);
    installChat(server);
    installWork(server);
    installNotes(server);
    installOrganisation(server);
    installAssistants(server);
    installSheetChat(server);
    installWallet(server);
    installSitePages(server);
    installMapTiles(server);
    installSettings(server);
    installExperts(server);
    installReports(server);
    installKnowledgeLayers(server);
    installKnowledge(server);
    installStartPoints(server);
    installReportPage(server);
    installWorkflowChat(server);
    installKag(server);
    installExpertChat(server);
    installEicChat(server);
    installChatMedia(server);
    installReportChat(server);
}

} // namespace devserver::demo
