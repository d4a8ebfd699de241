// The knowledge-base ("外部信息收集") panel's controller on the chat engine: the association flag
// that only clears (nothing is saved) and the deletion of the conversation. The engine (with
// eic_chat::config()), the preview, the attachments, the start-up (the project record alone: no
// expert list), the stored model choice, the log, the bus events and the close are
// PanelChatController's. Registered by the panel in the Registry.
#pragma once

#include "components/chat_engine/panel_chat_controller.h"

#include <QCoroTask>

class EICChatViewController : public PanelChatController {
    Q_OBJECT
public:
    explicit EICChatViewController(QObject* parent = nullptr);

    bool isConnectPKG = false;

    // The panel's start-up for `project`: the flag cleared, the model choice, the log, the pane closed.
    void initState(const QString& project);
    void isConnectPKGChange();
    // Deletes the conversation: "删除成功" and the log again, or "删除失败".
    QCoro::Task<bool> resetChat();

protected:
    void takeProjectInfo(const ProjectInfoModal& record) override;
};
