#include "report_scenes.h"

#include "components/chat_engine/preview_controller.h"
#include "components/file_write/chat/chat_view.h"
#include "components/file_write/chat/chat_view_controller.h"
#include "components/file_write/outline_view/outline_view.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/project_report/project_report_logic.h"
#include "scene_steps.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

RouteArguments reportSceneArguments()
{
    const RouteArguments given = Router::instance().arguments();
    return {{QStringLiteral("project_id"), given.value(QStringLiteral("project_id"), QStringLiteral("3106"))},
        {QStringLiteral("report_id"), given.value(QStringLiteral("report_id"), QStringLiteral("501"))},
        {QStringLiteral("type"), QStringLiteral("1")}};
}

// Leaves for "/file_write" and, once its outline is in, runs `then` on its controller.
QWidget* openReportPage(std::function<void(ProjectReportLogic&)> then)
{
    const RouteArguments arguments = reportSceneArguments();
    QTimer::singleShot(0, qApp, [arguments, then = std::move(then)] {
        Router::instance().offNamed(QStringLiteral("/file_write"), arguments);
        runUntil(qApp, [then] {
            auto* logic = Registry::instance().find<ProjectReportLogic>();
            if (!logic || logic->nodeList.empty())
                return false;
            then(*logic);
            return true;
        });
    });
    return new QWidget;
}

ReportNodePtr reportNodeNamed(const ProjectReportLogic& logic, const QString& question)
{
    for (const ReportNodePtr& node : logic.nodeList)
        if (node->task.question == question)
            return node;
    return nullptr;
}

} // namespace

// "/gallery/report_page": the demo report with two chapters checked and the chapter with an
// amendment open. "/gallery/outline_generation": the same page with the outline panel open.
// Both take {"project_id", "report_id"} (defaults "3106", "501").
std::vector<RouteEntry> reportScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/report_page"), [] {
        return openReportPage([](ProjectReportLogic& logic) {
            for (const char* name : {"1.1 项目背景", "2.1.1 动力电池退役量"})
                if (ReportNodePtr node = reportNodeNamed(logic, QString::fromUtf8(name)))
                    node->task.checked = true;
            logic.updateCheckedIds();
            if (ReportNodePtr chapter = reportNodeNamed(logic, QStringLiteral("1.1 项目背景")))
                logic.nodeClick(chapter);
        });
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/outline_generation"), [] {
        return openReportPage([](ProjectReportLogic& logic) {
            logic.titleChange(logic.reportInfo.value("title", Json("")).get<QString>());
            logic.isOpenWPChange(true);
            Router::instance().dialog([] { return new OutlineView; }, {.name = QStringLiteral("reportOutlineView")});
            // The log with its answer in sight, once it has come and is laid out.
            runUntil(&logic, [&logic] {
                if (shownWidgets(QStringLiteral("OutlineView")).isEmpty() || logic.logList.size() < 2)
                    return false;
                for (const QWidget* text : shownWidgets(QStringLiteral("outlineLogText")))
                    if (text->inherits("RichLabel")) // the answer's
                        return true;
                logic.outlineViewScrollToBottom();
                return false;
            });
        });
    }));
    // "/gallery/report_chat": the chapter's chat with the three experts' answer and its branch
    // arrows; "/gallery/report_chat_preview": the same with the answer's drawing in the preview pane,
    // opened once the chat's web view has warmed up and the answer is in.
    for (const bool preview : {false, true})
        routes.push_back(galleryRoute(
            preview ? QStringLiteral("/gallery/report_chat_preview") : QStringLiteral("/gallery/report_chat"),
            [preview] {
                return openReportPage([preview](ProjectReportLogic& logic) {
                    if (ReportNodePtr chapter = reportNodeNamed(logic, QStringLiteral("1.1 项目背景")))
                        logic.nodeClick(chapter);
                    if (!preview)
                        return;
                    runUntil(&logic, [] {
                        auto* chat = Registry::instance().find<filewrite::ChatViewController>();
                        auto* view = qobject_cast<filewrite::ChatView*>(
                            shownWidgets(QStringLiteral("filewrite::ChatView")).value(0));
                        if (!chat || !view || !chat->preview().webView() || chat->preview().sandboxRight != 0)
                            return false;
                        return previewLastAnswersCode(*view->messageList(), chat->engine(), chat->preview());
                    });
                });
            }));
    return routes;
}
