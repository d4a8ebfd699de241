// Demo data for `tavrix-devserver --demo`: a signed-in account and its projects, with the routes
// that answer them. Each area keeps its routes and rows in its own file here; add new areas the
// same way and call them from install().
#pragma once

#include <string>

class QString;

namespace devserver {
class DevServer;
struct RecordedRequest;
struct Reply;
} // namespace devserver

namespace devserver::demo {

// Registers every demo route on `server`.
void install(DevServer& server);

void installAccount(DevServer& server);
void installProjects(DevServer& server);
// Puts a new project in progress at the top of the demo board (the workflow's project creation);
// gives its id.
std::string createBoardProject(DevServer& server, const std::string& name, const std::string& endTime);
// The upgrade check and the IM side's call-token route.
void installImSide(DevServer& server);
// A project's record, its workspace sessions and the answers of the project area's other routes.
void installProjectWork(DevServer& server);
// Project hand-over, group-chat creation and postponing (devserver/demo/project_custody.h).
void installProjectCustody(DevServer& server);
// Tasks, the task group, project members and join requests.
void installWork(DevServer& server);
void installNotes(DevServer& server);
// Departments and posts.
void installOrganisation(DevServer& server);
// Spreadsheet conversations, the project AI assistant, AI notices, workflow keys, follow-ups and
// statistics.
void installAssistants(DevServer& server);
// The spreadsheet assistant: conversations, their messages, streamed answers and the export.
void installSheetChat(DevServer& server);
// The AI workflow service: the streamed chat and its suggested questions.
void installWorkflowChat(DevServer& server);
// Payment orders and the usage log.
void installWallet(DevServer& server);
// The administrator password check and the AI model setting "ai_model".
void installSettings(DevServer& server);
// The experts and the outline experts.
void installExperts(DevServer& server);
// A project's reports; only a report's creator renames, shares or deletes it.
void installReports(DevServer& server);
// A project's material library and knowledge layers (replaces the plain answers of those routes).
void installKnowledge(DevServer& server);
// The report page: outlines, chapter texts, streams, automatic writing, Word import and export
// (replaces the plain outline answers; installed after the start points).
void installReportPage(DevServer& server);
// Start-point templates, document conversion, transcription and the
// streamed analysis frame.
void installStartPoints(DevServer& server);
// The workspace chat: streamed and socket answers, the material filter, stored code and its
// previews, the expert switch, composer attachments and the project rename.
void installChat(DevServer& server);
// The layered knowledge bases of projects and experts, and the knowledge-base templates.
void installKnowledgeLayers(DevServer& server);
struct ProjectCustody;
// GET /im-p/api/v1/project/info: a project's full record, with its owner, group chat and
// postponed end as `custody` holds them (projectCustody(server), devserver/demo/project_custody.h).
Reply projectInfo(const ProjectCustody& custody, const RecordedRequest& request);
// The KAG service: knowledge bases, passwords, question answering, extraction jobs and logs.
void installKag(DevServer& server);
// The chat panels: the expert conversation, the association switch, the ticked-file count, and
// the report amendment with its history.
void installExpertChat(DevServer& server);
void installEicChat(DevServer& server);
// A project's association-knowledge switch as the expert panel last saved it (1 at first).
int associationKnowledge(const QString& projectId);
// The user agreement, the privacy policy and the tutorial page.
void installSitePages(DevServer& server);
// Generated street-map tiles at "/appmaptile" (no sign-in needed).
void installMapTiles(DevServer& server);
// The files of the demo conversation's media messages under "/demo_media/" (no sign-in needed).
void installChatMedia(DevServer& server);
// The report chat: chapter conversations with a branch, pushed and streamed answers (a model, one
// expert or three), branch switches, reset and the expert switch's greeting.
void installReportChat(DevServer& server);

} // namespace devserver::demo
