/*
 * Builds the routes that bring the task pages into a given state. Each builder reads its
 * arguments, hands back an empty widget and lets leaveFor go on to the real page from the event
 * loop. A polled step then acts there; where it needs a controller or data it answers false until
 * they are present, so it is tried again, and true once it has acted.
 */
#include "task_scenes.h"

#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/create_task/create_task_logic.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_control_page.h"
#include "pages/task_control/task_detail_dialog.h"
#include "pages/task_control/task_sheets.h"
#include "pages/task_member/add_member_dialog.h"
#include "scene_steps.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Leaves the scene's own page for `route`, then runs `view` once the page has loaded.
QWidget* leaveFor(const QString& route, const RouteArguments& arguments, std::function<bool()> view)
{
    // The zero timer lets the builder return its widget before the router is called again.
    // Everything is captured by value since the builder has ended by then, and qApp owns the
    // polling because the scene's own page is left behind.
    QTimer::singleShot(0, qApp, [route, arguments, view] {
        Router::instance().back();
        Router::instance().toNamed(route, arguments);
        runUntil(qApp, view);
    });
    return new QWidget;
}

bool showTaskView(const QString& view)
{
    auto* controller = Registry::instance().find<TaskControlController>();
    auto* page = qobject_cast<TaskControlPage*>(Router::instance().currentPage());
    // The task list may still be empty when the page is already current, so that too means try
    // again.
    if (!controller || !page || controller->taskModal.data.isEmpty())
        return false;
    if (view == QLatin1String("sheet")) {
        showAddTaskSheet(controller);
        // A second poll, as the sheet need not be in sight at once. The controller owns it, so the
        // poll ends with the controller and the captured pointer is not used after that.
        runUntil(controller, [controller] {
            if (shownWidgets(QStringLiteral("AddTaskSheet")).isEmpty())
                return false;
            controller->submitForm(); // an empty form: marks
            return true;
        });
    } else if (view == QLatin1String("detail")) {
        for (const TaskDatum& task : controller->taskModal.data)
            if (task.status == 4)
                showTaskDetail(controller, task);
    } else if (!page->rows().isEmpty()) {
        // Any view other than sheet and detail ends here, the default swipe among them.
        page->rows().first()->open();
    }
    return true;
}

} // namespace

// "/gallery/tasks": 周航's tasks in project 3106 with {"view": "swipe" (the first row open),
// "sheet" (the add sheet submitted empty) or "detail" (the refused task's details)}.
// "/gallery/task_team": the task team with {"view": "picker"} for the company-member picker.
// "/gallery/create_task": the project-creation chat after {"question"} was answered.
std::vector<RouteEntry> taskScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/tasks"), [] {
        const QString view
            = Router::instance().arguments().value(QStringLiteral("view"), QStringLiteral("swipe")).toString();
        return leaveFor(QStringLiteral("/task_control"),
            {{QStringLiteral("project_id"), QStringLiteral("3106")},
                {QStringLiteral("user_id"), QStringLiteral("10002")},
                {QStringLiteral("user_name"), QStringLiteral("周航")}},
            [view] { return showTaskView(view); });
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/task_team"), [] {
        const QString view = Router::instance().arguments().value(QStringLiteral("view")).toString();
        return leaveFor(QStringLiteral("/task_member"), {}, [view] {
            if (view == QLatin1String("picker"))
                showAddCompanyMembersDialog({});
            return true;
        });
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/create_task"), [] {
        const QString question = Router::instance()
                                     .arguments()
                                     .value(QStringLiteral("question"), QStringLiteral("帮我规划一下新品发布会"))
                                     .toString();
        return leaveFor(QStringLiteral("/create_task"), {}, [question] {
            auto* logic = Registry::instance().find<Create_taskLogic>();
            if (!logic)
                return false;
            logic->chat()->input.set(question);
            logic->chat()->sendMsg();
            // True right after sending: answering false here would send the question again 50 ms
            // later.
            return true;
        });
    }));
    return routes;
}
