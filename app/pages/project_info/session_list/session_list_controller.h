// The controller of a project's AI workspace home ("/session_list"): the project record, its
// sessions, the models and experts a new session can use, the new-session composer (creating a
// session and opening it in "/project_manager"), and the workspace's socket router (`sktOnAny`),
// which the WebSocket's connected hook reinstalls after every reconnection. Owned by the Registry
// while its route lives.
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/p_material_modal.h"
#include "framework/controller.h"
#include "framework/route_entry.h"
#include "framework/subject.h"
#include "model/project/models.h"
#include "model/project/project_info_modal.h"
#include "model/project/session_item_model.h"
#include "pages/project_info/project_manager/load_model_choices.h"

#include "utils/json.h"
#include <QCoroTask>

class SessionListController : public Controller, public ComposerModels {
    Q_OBJECT
public:
    static constexpr int kCollapsedLength = 2;
    static constexpr qsizetype kSessionNameCharacters = 20;

    explicit SessionListController(QObject* parent = nullptr);

    // The open project (route argument "project_id").
    QString projectId;
    QString type;
    ProjectInfoModal projectInfo;
    QList<SessionItemModel> sessionList;
    // The project and its sessions have come once (or failed to): until then the page shows its
    // loading place.
    bool projectLoaded = false;
    bool sessionsLoaded = false;
    int maxLength = kCollapsedLength;
    Json expertList = Json::array();
    Json projectPModel = Json::object();
    QString pNameText; // the project-name edit field
    bool showEditName = false;
    bool isAdding = false;
    bool pin = false;
    bool showDrawer = false; // the conversation drawer over the page
    QString leftTabKey = QStringLiteral("chat"); // the foot tab menu's chosen entry
    QString unreadCount = QStringLiteral("0"); // the IM unread count, as decimal text
    Json fileWriteList = Json::array(); // the project's reports

    // The new-session composer: input, attachments and answer source.
    QString input;
    Json inputFiles = Json::array();
    AnswerSource source;
    AttachmentPipeline& attachments() { return *m_attachments; }

    // Start-up with the route's arguments (onInit runs it): experts, unread count, router,
    // attachment updates, reports, the project, its sessions and models.
    void start(const RouteArguments& arguments);
    // Replaces this controller's WebSocket listener with the router below.
    void sktOnAny();
    void pageInit();
    QCoro::Task<void> getProjectInfo();
    QCoro::Task<void> getSessionList();
    QCoro::Task<void> getModels();
    QCoro::Task<void> getExperts();
    // The IM core's total unread count; a failure keeps the last count.
    QCoro::Task<void> getUnReadCount();
    // Chooses a foot tab menu entry (no toggling).
    void changeLeftTab(const QString& key);

    // The report operations of the foot tab menu's report list; each refreshes the list's parts.
    QCoro::Task<void> getFileWriteList();
    QCoro::Task<void> createReport();
    QCoro::Task<void> shareReport(Json row);
    QCoro::Task<bool> delFileWrite(Json row);
    // The project's material usage ("session_list_box" redraws with it).
    QCoro::Task<void> getProjectMaterialUsed();
    PMaterialModal materialUsed;

    // Creates a session named after the input (or the chosen expert), white space removed and at
    // most 20 characters, stores its answer source and opens it in the workspace with the
    // processed attachments; the composer is emptied then (a refused session keeps it). A second
    // call while one is pending does nothing.
    QCoro::Task<void> addSession(std::optional<QString> analysis = std::nullopt);
    // Makes `value` the general model (the only answer source) and redraws.
    void modelChange(const QString& value);
    void model2Change(const QString& value);
    // Chooses an expert and creates the session at once (with whatever the composer holds).
    void expertChange(const QString& value);
    void openExpertChange(bool on);
    void maxLengthChange();
    void supLengthInit();
    QCoro::Task<bool> delSession(SessionItemModel session);
    void showEditNameChange(bool show);
    QCoro::Task<bool> editPName();

    // The session name the composer's text gives (white space removed, at most 20 characters).
    static QString sessionName(const QString& text);

protected:
    void onInit() override;
    void onClose() override;

private:
    // Turns the open project's socket events into bus events.
    void routeSocketFrame(const QString& event, const Json& data) const;

    // The question of a session being created as the client closed goes to the session the
    // server made (listed now, not before the send), else back into the box.
    void settleSending();

    AttachmentPipeline* m_attachments;
    Subscription m_bus;
    Json m_sending; // that question's record, until the list of sessions came
};
