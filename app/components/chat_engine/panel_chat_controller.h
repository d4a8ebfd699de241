// What the chat panels' controllers (expert, amendment, knowledge base) share: the engine with
// the preview and the attachments, the start-up (the bus, the web view's warm-up, the project
// record and, where a panel keeps them, the experts), the bus events every panel hears, opening a
// project's conversation, its deletion with the reload, and the close, which aborts a running
// reply. A panel's controller derives from it, creates its engine with its own config and keeps
// only what is its own. See docs/chat-panels.md.
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/controller.h"
#include "framework/subject.h"
#include "model/bus_model.h"
#include "model/project/project_info_modal.h"

#include "utils/json.h"
#include <QCoroTask>

class PanelChatController : public Controller {
    Q_OBJECT
public:
    ChatEngine& engine() { return *m_engine; }
    PreviewController& preview() { return *m_preview; }
    AttachmentPipeline& attachments() { return *m_attachments; }

    QString projectId;
    QString model; // the stored model choice under the empty key of "models" (the header menu's value)
    ProjectInfoModal projectInfo;

    void initModels();
    // The project record; false without a project or when the panel closed meanwhile.
    QCoro::Task<bool> getProjectInfo();
    QCoro::Task<void> getReportChatList();

protected:
    // How a panel follows its engine and what its start-up loads.
    struct PanelSettings {
        QString chatUpdateId; // the update id of a change of the whole chat (empty: an update without ids)
        bool filesUpdateView = true; // an attachment change updates "chatView"
        bool replyDrivesPreview = true; // a code piece opens the code tab, a reply's end the preview tab
        bool loadsExperts = false; // the start-up loads the expert list after the project record
    };
    // A server call that deletes a conversation.
    using DeleteRequest = QCoro::Task<bool> (*)(Json);

    explicit PanelChatController(QObject* parent = nullptr);
    // Called first in the panel's constructor: the engine takes `config` (built with the panel
    // itself, so it cannot come before the panel's QObject).
    void createEngine(ChatEngineConfig config, PanelSettings settings);

    // The project's conversation: the model choice, the log, the pane closed.
    void openConversation(const QString& project);
    // Deletes the conversation through `request`: "删除成功" and the log again, or "删除失败".
    QCoro::Task<bool> deleteConversation(DeleteRequest request, Json query);
    // The expert list ("name" empty, every page); `takeExperts` gets its `data.list` when the
    // server answered with code 0.
    QCoro::Task<void> getExperts();

    // The panel's own part of the project record and of the expert list.
    virtual void takeProjectInfo(const ProjectInfoModal& record);
    virtual void takeExperts(const Json& list);
    // "open_sandbox", "onAnyInput" and "autoFilterChange"; a panel hearing more calls this for the rest.
    virtual void onBusMessage(const QString& name, const BusModel& message);

    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<void> startUp();

    PanelSettings m_settings;
    ChatEngine* m_engine = nullptr;
    PreviewController* m_preview;
    AttachmentPipeline* m_attachments = nullptr;
    Subscription m_bus;
};
