/*
 * Keeps the board's query and hover state on top of the paged list of its base class. beforePage()
 * takes the creation card out of the rows and afterPage() appends a fresh one, so the two have to
 * run as a pair around a change of the rows. Sorting edits the query and reloads from the first
 * page, while a card's menu action becomes a ProjectAPI request followed by a reload. Hover
 * changes are announced under their own update id.
 */
#include "pages/home_project/home_project_controller.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "services/project_api.h"

#include <QPointer>

namespace {

const QString kCreationId = QStringLiteral("-1");

Json topBody(const QString& projectId, bool top)
{
    return {{"project_id", projectId.toStdString()}, {"is_top", top ? 1 : 0}};
}

} // namespace

HomeProjectController::HomeProjectController(QObject* parent)
    : PagedProjectController({{"page", 1}, {"size", 30}, {"total", 0}, {"status", 1}, {"name", ""},
                                 {"order_by", "create_time"}, {"sort", "DESC"}},
        parent)
{
}

HomeProjectController* HomeProjectController::findOrPut()
{
    // An instance that is already registered keeps its rows, sort order and hover; a new one is
    // handed over to the registry, which then owns it.
    if (auto* registered = Registry::instance().find<HomeProjectController>())
        return registered;
    return Registry::instance().put(std::make_unique<HomeProjectController>());
}

void HomeProjectController::onInit()
{
    init();
}

ProjectDatum HomeProjectController::creationCard()
{
    ProjectDatum card;
    card.id = kCreationId;
    card.name = QStringLiteral("项目创建");
    return card;
}

void HomeProjectController::beforePage()
{
    const auto card = std::find_if(projectModal.data.begin(), projectModal.data.end(),
        [](const ProjectDatum& row) { return row.id == kCreationId; });
    // The rows may hold no creation card yet, and erasing end() would be undefined.
    if (card != projectModal.data.end())
        projectModal.data.erase(card);
}

void HomeProjectController::afterPage()
{
    projectModal.data.append(creationCard());
}

// The header shows the new order at once; when the list in that order cannot be read, the rows
// keep the old order and so does the header (a later sort's answer decides for itself).
QCoro::Task<void> HomeProjectController::onSort(QString key)
{
    const Json before{
        {"order_by", query.value("order_by", std::string())}, {"sort", query.value("sort", std::string())}};
    // The active key flips its direction and another key starts ascending: from create_time DESC,
    // "create_time" gives create_time ASC, while "end_time" gives end_time ASC.
    if (before["order_by"] == key.toStdString()) {
        query["sort"] = before["sort"] == "ASC" ? "DESC" : "ASC";
    } else {
        query["order_by"] = key.toStdString();
        query["sort"] = "ASC";
    }
    // Remembers what this call asked for, so that after the wait it can tell whether another sort
    // has changed the query.
    const Json asked{{"order_by", query["order_by"]}, {"sort", query["sort"]}};
    update();
    QPointer self(this);
    const bool read = co_await reloadFirstPage();
    if (!self || read || query["order_by"] != asked["order_by"] || query["sort"] != asked["sort"])
        co_return;
    query["order_by"] = before["order_by"];
    query["sort"] = before["sort"];
    update();
}

void HomeProjectController::cardHoverChange(int index)
{
    // Repeating the same index would only make the watching cards refresh for nothing.
    if (hoverIndex == index)
        return;
    hoverIndex = index;
    update({kHoverId});
}

QCoro::Task<void> HomeProjectController::menuSelected(QString action, QString projectId, int index)
{
    Q_UNUSED(index)
    if (action == QLatin1String("top") || action == QLatin1String("no_top"))
        co_await reloadAfter(ProjectAPI::setTop(topBody(projectId, action == QLatin1String("top"))), {});
    else if (action == QLatin1String("cd"))
        co_await reloadAfter(ProjectAPI::archive(idBody("project_id", projectId)), QStringLiteral("存档成功"));
    else if (action == QLatin1String("del"))
        co_await projectDelete(projectId);
}

void HomeProjectController::goToCreateTask()
{
    Router::instance().toNamed(QStringLiteral("/project_form"));
}
