/*
 * Opens the text optimisation sheet and offers a chip that hands back the last answer. The
 * conversation page reaches it through an AiChatPanelSlot in the registry, whose Json arguments
 * are turned into the controller's map. show() waits for init before it opens the sheet, then
 * leaves a watcher that stops a running reply after closing.
 */
#include "components/ai_chat2/ai_chat_view.h"

#include "components/ai_chat2/ai_chat_controller.h"
#include "components/workflow_chat/typing_indicator.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_chat/ai_chat_panel_slot.h"

#include <QPointer>

namespace {

WorkflowChatSheetOptions optimisationSheetOptions(CompAiChatController2* controller)
{
    QPointer<CompAiChatController2> owner(controller);
    WorkflowChatSheetOptions options;
    // The ground, user text and field colours are given as fixed values and not read from the
    // current theme.
    options.background = Qt::white;
    options.rows.avatar = QStringLiteral("assets/ai/ai.png");
    options.rows.userText = QColor(0x33, 0x33, 0x33);
    options.inputStyle.sendSize = 16;
    options.inputStyle.tintSend = false;
    options.inputStyle.fieldSheet
        = QStringLiteral("QLineEdit { border: none; border-radius: 18px; padding: 0 14px; background: #F3F5F9; }");
    // The callback can run after the controller has been removed, so it captures a guarded pointer
    // and then gives no tail.
    options.tail = [owner](const WorkflowRecord&, bool loading) -> QWidget* {
        if (!owner)
            return nullptr;
        if (loading)
            return new TypingIndicator;
        return chipWrap({QStringLiteral("使用内容")}, [owner](const QString&) {
            // Checked again at the click, because the chip outlives the call that built it. The
            // text is taken from the message that is last at that moment.
            if (!owner || owner->chat()->messages().isEmpty())
                return;
            owner->copyText(owner->chat()->messages().last().content);
        });
    };
    return options;
}

QCoro::Task<void> watchOptimisationSheet(QCoro::Task<QVariant> sheet, QPointer<CompAiChatController2> controller)
{
    // The result is not looked at: whichever way the sheet was closed, the reply is stopped.
    co_await std::move(sheet);
    if (controller)
        controller->chat()->abortReply();
}

QVariantMap optimisationArgs(const Json& args)
{
    // A missing key or a value that is not a string becomes an empty string, so get<std::string>()
    // is not reached with a wrong type: {"text": 5} gives "".
    const auto text = [&](const char* key) {
        const auto it = args.find(key);
        return it != args.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    return {{QStringLiteral("text"), text("text")}, {QStringLiteral("pageName"), text("pageName")}};
}

QCoro::Task<void> openOptimisationPanel(Json args)
{
    co_await AiChatComponent2::show(Router::instance().currentPage(), optimisationArgs(args));
}

DialogOptions optimisationPanelSheetOptions()
{
    return {.name = QStringLiteral("ai_chat_component2"), .maxHeightRatio = 0.8};
}

} // namespace

AiChatComponent2::AiChatComponent2(CompAiChatController2* controller, QWidget* parent)
    : WorkflowChatSheet(controller->chat(), controller, optimisationSheetOptions(controller), parent)
{
}

QCoro::Task<void> AiChatComponent2::show(QWidget* context, QVariantMap args)
{
    auto* controller = Registry::instance().find<CompAiChatController2>();
    if (!controller) {
        controller = Registry::instance().put(std::make_unique<CompAiChatController2>());
        // Tied to the page of the opening that created the controller; a later opening that finds
        // it registered adds no second connection.
        if (context)
            QObject::connect(
                context, &QObject::destroyed, [] { Registry::instance().remove<CompAiChatController2>(); });
    }
    QPointer<CompAiChatController2> guard(controller);
    co_await controller->init(std::move(args));
    // The page may be destroyed while init waits, which removes the controller; no sheet is opened
    // then.
    if (!guard)
        co_return;
    auto sheet = Router::instance().bottomSheet(
        [guard]() -> QWidget* { return new AiChatComponent2(guard); }, optimisationPanelSheetOptions());
    watchOptimisationSheet(std::move(sheet), guard);
}

void registerTextOptimisationPanel()
{
    Registry::instance().put(std::make_unique<AiChatPanelSlot>(openOptimisationPanel), {.permanent = true});
}
