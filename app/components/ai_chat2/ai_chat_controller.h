// The text optimisation panel's controller: each opening sends the given text to the workflow
// service at once and keeps the conversation of earlier openings on the same conversation page;
// `copyText` closes the panel and hands an answer to the page named in the opening.
// Registered at the first opening and removed with the page that opened it.
#pragma once

#include "components/workflow_chat/workflow_chat.h"
#include "framework/controller.h"

#include <QCoroTask>
#include <QVariantMap>

class CompAiChatController2 : public Controller {
    Q_OBJECT
public:
    CompAiChatController2();

    WorkflowChat* chat() const { return m_chat; }
    const QVariantMap& args() const { return m_args; }

    // {"text": the text to rework, "pageName": the page that receives the chosen answer}.
    QCoro::Task<void> init(QVariantMap args);
    // Closes the panel, then hands `text` to the page named in the opening.
    void copyText(const QString& text);

private:
    WorkflowChat* m_chat;
    QVariantMap m_args;
    quint64 m_opening = 0;
};
