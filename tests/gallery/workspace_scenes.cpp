#include "workspace_scenes.h"

#include "components/chat_engine/preview_controller.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "scene_steps.h"

std::vector<RouteEntry> workspaceScenes()
{
    std::vector<RouteEntry> routes;
    // The workspace (arguments as "/project_manager") with the chat controls popup open once it has
    // started.
    routes.push_back(galleryRoute(QStringLiteral("/gallery/workspace_popup"), [] {
        auto* page = new ProjectManagerPage;
        runUntil(page, [page] {
            if (!page->controller().isStarted())
                return false;
            page->controller().preview().showRightDrawerChange(true);
            return true;
        });
        return page;
    }));
    // The workspace (arguments as "/project_manager") with the preview pane open and the knowledge
    // panel too (unless the argument "knowledge" is false).
    routes.push_back(galleryRoute(QStringLiteral("/gallery/workspace_preview"), [] {
        auto* page = new ProjectManagerPage;
        const QVariant knowledge = Router::instance().arguments().value(QStringLiteral("knowledge"));
        runUntil(page, [page, knowledge] {
            if (!page->controller().isStarted())
                return false;
            auto* menu = page->findChild<LeftTabCom*>();
            if (menu && (!knowledge.isValid() || knowledge.toBool()))
                menu->changeLeftTab(QStringLiteral("kg"));
            page->controller().preview().showSandboxChange(true);
            return true;
        });
        return page;
    }));
    // The session list (arguments as "/session_list") with the foot tab menu's drawer on an entry
    // (argument "tab", default "file") once its sessions and reports are in; the window should be
    // narrow.
    routes.push_back(galleryRoute(QStringLiteral("/gallery/session_list_drawer"), [] {
        auto* page = new SessionListPage;
        const QString tab = Router::instance().arguments().value(QStringLiteral("tab")).toString();
        runUntil(page, [page, tab] {
            SessionListController& c = page->controller();
            if (!page->isVisible() || c.sessionList.isEmpty() || c.fileWriteList.empty())
                return false;
            c.changeLeftTab(tab.isEmpty() ? QStringLiteral("file") : tab);
            page->openSideDrawer();
            return true;
        });
        return page;
    }));
    return routes;
}
