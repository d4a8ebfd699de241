/*
 * Opens the assistant sheet and handles its closing. show() finds or creates the shared
 * controller, waits for init, opens the sheet and leaves a watcher running until the sheet's
 * result arrives. The controller can be removed during these waits, so it is held through a
 * QPointer.
 */
#include "components/ai_chat/ai_chat_view.h"

#include "common/theme/dark_theme_provider.h"
#include "components/ai_chat/ai_chat_controller.h"
#include "components/workflow_chat/assistant_page.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "utils/event_bus.h"

#include <QPointer>

namespace {

WorkflowChatSheetOptions assistantSheetOptions(CompAiChatController* controller)
{
    WorkflowChatSheetOptions options;
    options.background = currentTheme().cardColor;
    // Depends on the arguments of this opening, so init must have finished before the sheet is
    // built.
    options.input = !controller->isTaskClock();
    options.tail = suggestedQuestionsTail(controller->chat());
    return options;
}

QCoro::Task<void> watchAssistantSheet(QCoro::Task<QVariant> sheet, QPointer<CompAiChatController> controller)
{
    const QVariant result = co_await std::move(sheet);
    // The controller may be gone by now; the event below is fired in that case too.
    if (controller)
        controller->chat()->abortReply();
    if (result.toString() != QLatin1String(WorkflowChatSheet::kDragged))
        eventBus().fire(BusModel{});
}

DialogOptions assistantPanelSheetOptions()
{
    return {.name = QStringLiteral("ai_chat_component"), .maxHeightRatio = 0.8};
}

} // namespace

AiChatComponent::AiChatComponent(CompAiChatController* controller, QWidget* parent)
    : WorkflowChatSheet(controller->chat(), controller, assistantSheetOptions(controller), parent)
{
}

QCoro::Task<void> AiChatComponent::show(QWidget* context, QVariantMap args)
{
    auto* controller = Registry::instance().find<CompAiChatController>();
    if (!controller) {
        controller = Registry::instance().put(std::make_unique<CompAiChatController>());
        // Connected just by the opening that creates the controller, so its life follows that
        // first context; later openings from elsewhere reuse it without extending it.
        if (context)
            QObject::connect(context, &QObject::destroyed, [] { Registry::instance().remove<CompAiChatController>(); });
    }
    QPointer<CompAiChatController> guard(controller);
    co_await controller->init(std::move(args));
    if (!guard)
        co_return;
    auto sheet = Router::instance().bottomSheet(
        [guard]() -> QWidget* { return new AiChatComponent(guard); }, assistantPanelSheetOptions());
    // Not awaited, so show() completes while the sheet is open. A QCoro task starts at once and
    // runs on after its Task object is dropped.
    watchAssistantSheet(std::move(sheet), guard);
}
