#include "report_scenes.h"

#include "components/file_write/chat/chat_view_controller.h"
#include "components/file_write/outline_view/outline_view.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/project_report/project_report_logic.h"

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
        auto* poll = new QTimer(qApp);
        poll->start(50);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, then] {
            auto* logic = Registry::instance().find<ProjectReportLogic>();
            if (!logic || logic->nodeList.empty())
                return;
            poll->deleteLater();
            then(*logic);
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
            logic.titleChange(logic.reportInfo.value("title", nlohmann::ordered_json("")).get<QString>());
            logic.isOpenWPChange(true);
            Router::instance().dialog([] { return new OutlineView; }, {.name = QStringLiteral("reportOutlineView")});
            QPointer<ProjectReportLogic> owner(&logic);
            QTimer::singleShot(300, qApp, [owner] {
                if (owner)
                    owner->outlineViewScrollToBottom(); // the log with its answer in sight
            });
        });
    }));
    // "/gallery/report_chat": the chapter's chat with the three experts' answer and its branch
    // arrows; "/gallery/report_chat_preview": the same with the answer's drawing in the preview pane.
    for (const bool preview : {false, true})
        routes.push_back(galleryRoute(
            preview ? QStringLiteral("/gallery/report_chat_preview") : QStringLiteral("/gallery/report_chat"),
            [preview] {
                return openReportPage([preview](ProjectReportLogic& logic) {
                    if (ReportNodePtr chapter = reportNodeNamed(logic, QStringLiteral("1.1 项目背景")))
                        logic.nodeClick(chapter);
                    if (!preview)
                        return;
                    QTimer::singleShot(1200, qApp, [] {
                        if (auto* chat = Registry::instance().find<filewrite::ChatViewController>())
                            chat->preview().showSandboxChange(true, PreviewController::kPreviewTab);
                    });
                });
            }));
    return routes;
}
