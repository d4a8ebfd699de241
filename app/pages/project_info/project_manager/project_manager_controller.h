// The controller of the workspace route "/project_manager": one AI session of one project on the
// workspace's ChatEngine, with the project and session records, the models and experts, the
// answer-source choice stored per session, the preview pane and the bus events of the workspace.
// The page registers it in the Registry while the route lives.
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/controller.h"
#include "framework/route_entry.h"
#include "framework/subject.h"
#include "model/project/models.h"
#include "model/project/project_info_modal.h"
#include "model/project/session_item_model.h"
#include "pages/project_info/project_manager/load_model_choices.h"

#include "utils/json.h"
#include <QCoroTask>

class ProjectManagerController : public Controller, public ComposerModels {
    Q_OBJECT
public:
    explicit ProjectManagerController(QObject* parent = nullptr);

    ChatEngine& engine() { return *m_engine; }
    PreviewController& preview() { return *m_preview; }
    AttachmentPipeline& attachments() { return *m_attachments; }

    QString projectId;
    QString type; // "look": the workspace without its composer
    SessionItemModel session;
    ProjectInfoModal projectInfo;
    Json expertList = Json::array();
    bool pin = false;
    bool isStarted() const { return m_started; }
    // The project and the session's messages have come (or failed to).
    bool isLoaded() const { return m_loaded; }

    // Answer source (each change is stored for the session).
    void modelChange(const QString& value);
    void model2Change(const QString& value);
    void expertChange(const QString& value);
    void openExpertChange(bool on);
    void clearOther(const QString& key);
    void saveLocal();
    // Tells the server the session's expert changed; its greeting is appended on success.
    QCoro::Task<bool> switchExpertPost(QString expertId);

    // Loaders; each refreshes when done.
    QCoro::Task<bool> getProjectInfo();
    QCoro::Task<void> getSessionInfo();
    QCoro::Task<void> getModels();
    QCoro::Task<void> getExperts();
    QCoro::Task<bool> getProjectMaterialUsed();

    // Renames the session (first 15 characters unless mode is "all"); reloads it on success.
    QCoro::Task<bool> updateSessionName(QString name, QString mode);

    // Start-up with the route's arguments, in order: experts (not waited for), the bus, the web
    // view's warm-up, the arguments, the project, the session record and models (not waited
    // for), the material usage, the history, the handed-over expert's switch and the first send.
    // onInit runs it with the route's arguments.
    QCoro::Task<void> start(RouteArguments arguments);

signals:
    // Start-up has ended (the first send, when there is one, has gone out).
    void started();

protected:
    void onInit() override;
    void onClose() override;

private:
    void readArguments(const RouteArguments& arguments);
    void onBusMessage(const QString& name, const QString& data);

    ChatEngine* m_engine;
    PreviewController* m_preview;
    AttachmentPipeline* m_attachments;
    Subscription m_bus;
    bool m_started = false;
    bool m_loaded = false;
};
