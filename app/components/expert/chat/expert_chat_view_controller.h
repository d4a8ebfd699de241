// The expert panel's controller: one project conversation with a chosen AI expert on the chat
// engine (expert endpoints, open message maps, always streamed), the project record with its
// expert and association-knowledge switch, the expert list, the greeting with its questions, the
// association check before a send and the deletion of the conversation. The engine, the preview,
// the attachments, the start-up and the close are PanelChatController's. Registered by the
// panel's view (or its pane) in the Registry; the hosting route's end closes it.
#pragma once

#include "components/chat_engine/panel_chat_controller.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QStringList>

class ExpertChatViewController : public PanelChatController {
    Q_OBJECT
public:
    explicit ExpertChatViewController(QObject* parent = nullptr);

    Json expertList = Json::array(); // with `value` and `label`
    QString expertId = QStringLiteral("0");
    QString expertDesc;
    QStringList recommendList;
    QString expertName; // the expert drop-down's text
    bool isConnectPKG = false;

    // The header's label: the chosen expert's, else "未选择专家".
    QString expertLabel() const;

    // The panel's start-up for `project`: the history, the pane closed.
    void initState(const QString& project);
    void expertChange(const QString& id);
    void expertMsg(const QString& question);
    void isConnectPKGChange(bool on);
    QCoro::Task<bool> updateProjectAssociationKnowledge(int flag);
    // The pre-send check: true lets the send go on.
    QCoro::Task<bool> openAutoFilter();
    // Deletes the conversation on the server and reloads it; false when refused.
    QCoro::Task<bool> resetChat();

    // The greeting made from the conversation's first message.
    Json greetingFrom(const Json& first) const;

protected:
    void takeProjectInfo(const ProjectInfoModal& record) override;
    void takeExperts(const Json& list) override;
};
