/*
 * Provides two gallery routes that show a placeholder page and leave it as soon as the event loop
 * runs. One goes to the main window and opens an assistant panel over it, chosen by the "panel"
 * argument. The other opens the group-task page and polls until its controller has roles, then
 * opens the role picker. Both share galleryOpening, which builds the placeholder and schedules the
 * coroutine.
 */
#include "assistant_scenes.h"

#include "gallery_scenes.h"
#include "scene_steps.h"

#include "components/ai_chat/ai_chat_view.h"
#include "components/ai_chat2/ai_chat_view.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_project_task/ai_project_task_controller.h"
#include "pages/ai_project_task/ai_project_task_role_picker.h"

#include <QCoroTimer>
#include <QTimer>
#include <cstdio>

namespace {

// Leaves for the main window, then opens the panel the arguments name over it.
QCoro::Task<void> openGalleryPanel(QVariantMap args)
{
    try {
        // Has to come first, since both panels are shown over whatever page is current when they
        // open.
        Router::instance().offAllNamed(QStringLiteral("/app_main"));
        // Any other value, or none at all, falls through to the assistant panel.
        if (args.value(QStringLiteral("panel")).toString() == QLatin1String("optimisation")) {
            const QVariantMap text{{QStringLiteral("text"), QStringLiteral("明天下午三点开项目周会，大家准备一下进展")},
                {QStringLiteral("pageName"), QStringLiteral("ai_chat")}};
            co_await AiChatComponent2::show(Router::instance().currentPage(), text);
        } else {
            const QVariantMap history{{QStringLiteral("type"), QStringLiteral("task_history")},
                {QStringLiteral("id"), QStringLiteral("h1")}, {QStringLiteral("project_id"), QStringLiteral("3106")}};
            co_await AiChatComponent::show(Router::instance().currentPage(), history);
        }
    } catch (const std::exception& error) {
        // The timer callback discards the task, so an exception is reported here or nowhere.
        std::fprintf(stderr, "面板打开失败: %s\n", error.what());
    }
}

// Opens "/ai_project_task" on the demo project and, once its roles are in, the role picker.
QCoro::Task<void> openGalleryRolePicker()
{
    const PendingStep opening;
    Router::instance().offNamed(
        QStringLiteral("/ai_project_task"), {{QStringLiteral("project_id"), QStringLiteral("3106")}});
    // Checks up to 40 times, 100 ms apart, so it gives up with a message after about four seconds.
    for (int tries = 0; tries < 40; ++tries) {
        // Looked up afresh on each try, so no controller pointer is kept across the sleep, during
        // which the page could close.
        auto* controller = Registry::instance().find<AiProjectTaskController>();
        if (controller && !controller->roles().isEmpty()) {
            controller->chat()->input.set(QStringLiteral("@"));
            AiProjectTaskRolePicker::show(controller);
            co_return;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "角色没有载入\n");
}

QWidget* galleryOpening(std::function<void()> open)
{
    auto* page = new PlainLabel(QStringLiteral("正在打开…"));
    page->setAlignment(Qt::AlignCenter);
    // Tying the timer to page cancels the opening if the placeholder is destroyed before the event
    // loop gets to it.
    QTimer::singleShot(0, page, std::move(open));
    return page;
}

} // namespace

std::vector<RouteEntry> assistantScenes()
{
    return {
        // {"panel": "assistant" (default) | "optimisation"}
        galleryRoute(QStringLiteral("/gallery/ai_panel"),
            [] {
                const QVariantMap args = Router::instance().arguments();
                return galleryOpening([args] { openGalleryPanel(args); });
            }),
        galleryRoute(QStringLiteral("/gallery/ai_project_task_roles"),
            [] { return galleryOpening([] { openGalleryRolePicker(); }); }),
    };
}
