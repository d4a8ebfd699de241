/*
 * Gathers the routes of the scene groups into one list and offers the helper that fills in a route
 * entry. Each group function returns its own vector, whose entries are moved to the end of the
 * common one, so the blank page comes first and the groups follow in the order of the calls. Names
 * are not compared on the way, so keeping them distinct is up to the groups.
 */
#include "gallery_scenes.h"

#include "ai_chat_scenes.h"
#include "assistant_scenes.h"
#include "call_scenes.h"
#include "chat_media_scenes.h"
#include "chat_scenes.h"
#include "kag_scenes.h"
#include "knowledge_scenes.h"
#include "material_scenes.h"
#include "panel_scenes.h"
#include "project_scenes.h"
#include "report_scenes.h"
#include "task_scenes.h"
#include "wallet_scenes.h"
#include "workspace_scenes.h"

#include <QWidget>

// Stores the page as a function, so no widget is built here.
RouteEntry galleryRoute(const QString& name, std::function<QWidget*()> page)
{
    RouteEntry entry;
    entry.name = name;
    entry.page = std::move(page);
    entry.transition = Transition::None;
    return entry;
}

std::vector<RouteEntry> galleryRoutes()
{
    std::vector<RouteEntry> routes;
    // An empty white page: the smoke test's scene.
    routes.push_back(galleryRoute(QStringLiteral("/gallery/blank"), [] {
        auto* page = new QWidget;
        // A plain child widget does not fill its background by itself; without this, what lies
        // behind would show through.
        page->setAutoFillBackground(true);
        return page;
    }));
    // The loop keeps the returned vector alive to its end, so its entries can be moved out.
    for (RouteEntry& route : chatScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : callScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : aiChatScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : knowledgeScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : projectScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : materialScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : workspaceScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : walletScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : kagScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : assistantScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : panelScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : taskScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : chatMediaScenes())
        routes.push_back(std::move(route));
    for (RouteEntry& route : reportScenes())
        routes.push_back(std::move(route));
    return routes;
}
