// The demo's knowledge-base templates: shared ones of the project's members (thirteen, so the
// list takes two pages) and the user's collected ones. Saving keeps a copy of the project's
// layers; using one replaces the project's layers with that copy.
#include "devserver/demo/knowledge_layers.h"
#include "devserver/demo/session.h"

#include <QDateTime>

namespace devserver::demo {

namespace {

// Serves two lists of templates, shared (kind 1) and collected (kind 2), through one set of routes
// installed once per kind. Templates of both kinds lie in a single array in the knowledge store,
// so each lookup checks the kind as well as the id. Adding copies a project's layers into a
// template, and using one copies them back under new file ids, so later edits on either side do
// not reach the other.
constexpr int kSharedTemplateSeeds = 13;

// The record has no id, thread_id or project_id; the use route fills them in when the layers are
// copied into a project.
Json templateLayers(const char* name)
{
    return Json{{"core",
                    Json::array({Json{{"name", name}, {"ext", "pdf"}, {"size", 5600}, {"level", 1}, {"active", 1},
                        {"status", "success"}, {"type", 1}, {"create_time", "2025-02-01 09:00:00"},
                        {"content", "# 模板资料\n\n行业背景与政策要点。"}}})},
        {"special", Json::array()}, {"support", Json::array()}, {"important_chat", Json::array()}};
}

void seedTemplates(KnowledgeStore& store)
{
    const char* authors[] = {"李工", "王经理", "赵主任"};
    // Template ids are strings: "300" to "312" here and "313" for the collected one below. The sum
    // runs from 3 to 39. With sharer 0, these entries are refused by the delete route.
    for (int i = 1; i <= kSharedTemplateSeeds; ++i)
        store.templates.push_back(Json{{"id", std::to_string(store.nextTemplate++)}, {"kind", 1},
            {"title", "园区规划知识库模板 " + std::to_string(i)}, {"sharer", 0}, {"create_time", "2025-02-10 10:00:00"},
            {"user_name", authors[i % 3]}, {"sum", i * 3}, {"layers", templateLayers("规划政策汇编.pdf")}});
    store.templates.push_back(Json{{"id", std::to_string(store.nextTemplate++)}, {"kind", 2}, {"title", "我的常用资料"},
        {"sharer", 1}, {"create_time", "2025-02-12 15:30:00"}, {"user_name", "演示用户"}, {"sum", 2},
        {"layers", templateLayers("常用资料.pdf")}});
}

// Works on a copy and removes the layers, so a list does not carry the files' full contents.
// Erasing a key that is absent does nothing.
Json templateRow(const Json& stored)
{
    Json row = stored;
    row.erase("layers");
    row.erase("kind");
    row.erase("project_id");
    return row;
}

// The pointer leads into the templates array and must not be used after an entry is added or the
// array is replaced.
Json* findTemplate(KnowledgeStore& store, const std::string& id, int kind)
{
    for (Json& stored : store.templates)
        if (stored["id"] == id && stored["kind"] == kind)
            return &stored;
    return nullptr;
}

} // namespace

void installKnowledgeTemplates(DevServer& server)
{
    // Expects the fresh store set by installKnowledgeLayers. Seeding appends, so running this
    // twice on one store would double the templates.
    auto store = knowledgeStore();
    seedTemplates(*store);
    for (int kind : {1, 2}) {
        const QString base
            = QStringLiteral("/im-p/api/v1/project/p/kg/%1/").arg(QLatin1String(kind == 1 ? "share" : "collect"));
        server.route("POST", base + "add", signedIn([store, kind](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            KnowledgeOwner& owner = store->owner(ownerKeyOf(Json{{"project_id", textOf(body, "project_id")}}));
            // Inserted at the front, so the newest template comes first on page 1. The layers are
            // copied as they are now, without files still being processed.
            store->templates.insert(store->templates.begin(),
                Json{{"id", std::to_string(store->nextTemplate++)}, {"kind", kind}, {"title", textOf(body, "title")},
                    {"sharer", 1},
                    {"create_time",
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
                    {"user_name", "演示用户"}, {"sum", 0}, {"layers", owner.layers}});
            return Reply::envelope(std::nullopt);
        }));
        server.route("GET", base + "list", signedIn([store, kind](const RecordedRequest& request) {
            // Page and size are raised to at least 1, so a page of 0 shows the first page.
            const long long page = std::max(1LL, queryNumber(request, "page", 1));
            const long long size = std::max(1LL, queryNumber(request, "size", 10));
            Json list = Json::array();
            long long at = 0;
            for (const Json& stored : store->templates) {
                if (stored["kind"] != kind)
                    continue;
                // The position counts entries of this kind alone. With 13 shared templates, page 2
                // of size 10 takes positions 10 to 12, and the count ends at 13 as the total.
                if (at >= (page - 1) * size && at < page * size)
                    list.push_back(templateRow(stored));
                ++at;
            }
            return Reply::envelope(Json{{"list", list}, {"total", at}});
        }));
        server.route("POST", base + "use", signedIn([store, kind](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            Json* stored = findTemplate(*store, textOf(body, "id"), kind);
            if (!stored)
                return Reply::failure(1, "模版不存在");
            const std::string project = textOf(body, "project_id");
            KnowledgeOwner& owner = store->owner(ownerKeyOf(Json{{"project_id", project}}));
            owner.layers = (*stored)["layers"];
            // Also cancels uploads in progress: their timers find no entry and add nothing to the
            // replaced layers.
            owner.processing = Json::object();
            for (auto& layer : owner.layers.items())
                for (Json& record : layer.value()) {
                    // The copy needs its own ids, because files are found by id across all owners
                    // and one template may be used in several projects.
                    record["id"] = store->nextId++;
                    record["thread_id"] = store->nextThread++;
                    record["project_id"] = project;
                }
            (*stored)["sum"] = numberOf(*stored, "sum") + 1;
            return Reply::envelope(std::nullopt);
        }));
        server.route("POST", base + "del", signedIn([store, kind](const RecordedRequest& request) {
            const std::string id = textOf(bodyOf(request), "id");
            Json* stored = findTemplate(*store, id, kind);
            if (!stored || numberOf(*stored, "sharer") != 1)
                return Reply::failure(1, "只能删除自己的模版");
            // The remaining templates are gathered in a new array, and the pointer found above is
            // no longer valid once that array takes the old one's place.
            Json kept = Json::array();
            for (const Json& other : store->templates)
                if (!(other["id"] == id && other["kind"] == kind))
                    kept.push_back(other);
            store->templates = std::move(kept);
            return Reply::envelope(std::nullopt);
        }));
    }
}

} // namespace devserver::demo
