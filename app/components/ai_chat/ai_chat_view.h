// The assistant chat panel (`AiChatComponent`): a bottom sheet over the conversation list in
// which the workflow service talks about one AI assistant item. A tap outside or the back action
// closes it and asks the conversation list to reload (an empty BusModel); a drag down closes it
// without that. Closing drops the reply that is still coming.
#pragma once

#include "components/workflow_chat/workflow_chat_sheet.h"

#include <QCoroTask>
#include <QVariantMap>

class CompAiChatController;

class AiChatComponent : public WorkflowChatSheet {
    Q_OBJECT
public:
    explicit AiChatComponent(CompAiChatController* controller, QWidget* parent = nullptr);

    // Registers the controller when none is, prepares the opening and opens the sheet over
    // `context`; completes once the sheet is open. Throws (and shows nothing) when the opening fails.
    static QCoro::Task<void> show(QWidget* context, QVariantMap args);
};
