// The expert panel's controller: one project conversation with a chosen AI expert on the chat
// engine (expert endpoints, open message maps, always streamed), the project record with its
// expert and association-knowledge switch, the expert list, the greeting with its questions, the
// association check before a send, the preview pane and the attachments. Registered by the panel's
// view (or its pane) in the Registry; the hosting route's end closes it.
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/controller.h"
#include "framework/subject.h"
#include "model/project/project_info_modal.h"

#include <QCoroTask>
#include <QStringList>
#include <nlohmann/json.hpp>

class ExpertChatViewController : public Controller {
    Q_OBJECT
public:
    explicit ExpertChatViewController(QObject* parent = nullptr);

    ChatEngine& engine() { return *m_engine; }
    PreviewController& preview() { return *m_preview; }
    AttachmentPipeline& attachments() { return *m_attachments; }

    QString projectId;
    QString model; // the stored model choice under the empty key of "models" (the header menu's value)
    ProjectInfoModal projectInfo;
    nlohmann::ordered_json expertList = nlohmann::ordered_json::array(); // with `value` and `label`
    QString expertId = QStringLiteral("0");
    QString expertDesc;
    QStringList recommendList;
    QString expertName; // the expert drop-down's text
    bool isConnectPKG = false;

    // The header's label: the chosen expert's, else "未选择专家".
    QString expertLabel() const;

    // The panel's start-up for `project`: the history, the pane closed.
    void initState(const QString& project);
    void initModels();
    QCoro::Task<void> getReportChatList();
    QCoro::Task<bool> getProjectInfo();
    QCoro::Task<void> getExperts();
    void expertChange(const QString& id);
    void expertMsg(const QString& question);
    void isConnectPKGChange(bool on);
    QCoro::Task<bool> updateProjectAssociationKnowledge(int flag);
    // The pre-send check: true lets the send go on.
    QCoro::Task<bool> openAutoFilter();
    // Deletes the conversation on the server and reloads it; false when refused.
    QCoro::Task<bool> resetChat();

    // The greeting made from the conversation's first message.
    nlohmann::ordered_json greetingFrom(const nlohmann::ordered_json& first) const;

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
