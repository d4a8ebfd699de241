// The knowledge-base ("外部信息收集") panel's controller on the chat engine: its start-up (the
// bus, the web view's warm-up, then the project record alone: no expert list), the stored model
// choice, the association flag that only clears (nothing is saved), the conversation log under
// "加载中...", its deletion, the bus events and the close. The engine runs with
// eic_chat::config(). Registered by the panel in the Registry.
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/controller.h"
#include "framework/subject.h"
#include "model/project/project_info_modal.h"

#include <QCoroTask>

class EICChatViewController : public Controller {
    Q_OBJECT
public:
    explicit EICChatViewController(QObject* parent = nullptr);

    ChatEngine& engine() { return *m_engine; }
    PreviewController& preview() { return *m_preview; }
    AttachmentPipeline& attachments() { return *m_attachments; }

    QString projectId;
    QString model;
    bool isConnectPKG = false;
    ProjectInfoModal projectInfo;

    // The panel's start-up for `project`: the model choice, the flag cleared, the log, the pane closed.
    void initState(const QString& project);
    void initModels();
    void isConnectPKGChange();
    QCoro::Task<bool> getProjectInfo();
    QCoro::Task<void> getReportChatList();
    // Deletes the conversation: "删除成功" and the log again, or "删除失败".
    QCoro::Task<bool> resetChat();

protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<void> startUp();
    void onBusMessage(const QString& name, const QString& data);

    ChatEngine* m_engine;
    PreviewController* m_preview;
    AttachmentPipeline* m_attachments;
    Subscription m_bus;
};
