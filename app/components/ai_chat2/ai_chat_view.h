// The text optimisation panel (`AiChatComponent2`): a white bottom sheet in which the workflow
// service reworks a text from the conversation page's input; "使用内容" under the last idle answer
// hands that answer back. Closing (tap outside, back, drag) drops the reply still coming.
#pragma once

#include "components/workflow_chat/workflow_chat_sheet.h"

#include <QCoroTask>
#include <QVariantMap>

class CompAiChatController2;

class AiChatComponent2 : public WorkflowChatSheet {
    Q_OBJECT
public:
    explicit AiChatComponent2(CompAiChatController2* controller, QWidget* parent = nullptr);

    // Registers the controller (for the page `context`) when none is, sends the text and opens
    // the sheet over `context`; completes once the sheet is open.
    static QCoro::Task<void> show(QWidget* context, QVariantMap args);
};

// Makes the project conversation page's AI button open this panel (AiChatPanelSlot).
void registerTextOptimisationPanel();
