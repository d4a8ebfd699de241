#include "project_scenes.h"

#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_controller.h"
#include "pages/project_info/member/member_drawer.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_notes/project_notes_controller.h"
#include "pages/project_notes/project_notes_page.h"
#include "scene_steps.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTimer>

namespace {

// Opens the detail page of `project` and, once its members are in, shows `view`.
void showDetailView(const QString& project, const QString& view)
{
    Router::instance().toNamed(QStringLiteral("/project_info"),
        {{QStringLiteral("id"), project}, {QStringLiteral("title"), QStringLiteral("智慧园区能耗监测平台")}});
    runUntil(qApp, [view] {
        auto* controller = Registry::instance().find<MemberController>();
        auto* page = qobject_cast<MemberPage*>(Router::instance().currentPage());
        if (!controller || !page || page->rows().isEmpty())
            return false;
        if (view == QLatin1String("drawer"))
            MemberDrawer::show(controller);
        else if (view == QLatin1String("sheet"))
            AddMemberSheet::show(controller);
        else
            for (SlideRow* slide : page->slides())
                if (slide) {
                    slide->open();
                    break;
                }
        return true;
    });
}

} // namespace

// "/gallery/project_detail": {"id": project (default "3106"), "view": "swipe" (the first row that
// swipes, open), "drawer" or "sheet"}. The scene leaves at once for the detail page.
// "/gallery/notes": the notes panel as the floating note shows it, inside project {"id"}.
std::vector<RouteEntry> projectScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/project_detail"), [] {
        const RouteArguments arguments = Router::instance().arguments();
        const QString project = arguments.value(QStringLiteral("id"), QStringLiteral("3106")).toString();
        const QString view = arguments.value(QStringLiteral("view"), QStringLiteral("swipe")).toString();
        QTimer::singleShot(0, qApp, [project, view] {
            Router::instance().back();
            showDetailView(project, view);
        });
        return new QWidget;
    }));
    routes.push_back(galleryRoute(QStringLiteral("/gallery/notes"), [] {
        ProjectNotesController* notes = getNode();
        notes->projectId
            = Router::instance().arguments().value(QStringLiteral("id"), QStringLiteral("3106")).toString();
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 60, 0, 60);
        // The margins give way before the panel does, as the note's panel fits the window.
        const auto margin = [] { return new QSpacerItem(160, 0, QSizePolicy::Maximum, QSizePolicy::Minimum); };
        row->addItem(margin());
        row->addWidget(new ProjectNotesPage(notes), 1);
        row->addItem(margin());
        return page;
    }));
    return routes;
}
