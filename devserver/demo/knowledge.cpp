// The demo projects' material library: library records (IM text and file messages; the seeded
// files are objects in the server's storage), their deletion by the user who may, and a record
// added to a layer of the project's knowledge base (the layers are knowledge_layers.cpp's).
#include "devserver/demo/demo.h"
#include "devserver/demo/knowledge_layers.h"
#include "devserver/demo/project_rows.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/object_storage.h"

#include <QMap>
#include <memory>

namespace devserver::demo {

namespace {

// Serves each project's material records from one in-memory library and copies single records into
// the project's knowledge layers. A project's list is seeded when recordsOf first needs it and is
// afterwards changed in place by the create and delete routes. A record carries its message as
// JSON text, which is parsed only when the record is saved to a layer. Layer entries go to the
// shared KnowledgeStore, which also supplies their ids, so the library and the layers stay
// separate.
constexpr auto kSeededFileKey = "demo/kg/园区能耗月报.txt";
constexpr int kLastSeededId = 7004; // the seeded records are 7001 to 7004
constexpr auto kSeededFileText = "2025 年 2 月园区总用电 22,260 kWh，较上月下降 4.2%。";

// The counter is shared by all projects: the first record created in any of them gets 7005, the
// next 7006, wherever it is added.
struct MaterialLibrary {
    QMap<QString, Json> records; // project id -> library records in list order
    int lastId = kLastSeededId; // new records count on from the seeded ones
};

// Builds the message as an object; the caller dumps it to text before it goes into a record.
Json textMessage(const std::string& text)
{
    return {{"contentType", 101}, {"exMap", Json::object()}, {"textElem", {{"content", text}}}};
}

// The file is referred to by sourceUrl alone; the path and uuid stay empty. The size is taken from
// the caller and not measured.
Json fileMessage(const std::string& name, const std::string& url, long long size)
{
    return {{"contentType", 105}, {"exMap", Json::object()},
        {"fileElem", {{"filePath", ""}, {"uuid", ""}, {"sourceUrl", url}, {"fileName", name}, {"fileSize", size}}}};
}

// The ids are written as text, and later comparisons rely on that. The record always belongs to
// the demo user, through open_id, which is what the delete route looks at.
Json libraryRecord(int id, const std::string& project, const std::string& type, const std::string& content)
{
    return {{"content", content}, {"create_time", "2025-03-01 09:00:00"}, {"creator", std::to_string(kUserId)},
        {"deleted", 0}, {"id", std::to_string(id)}, {"open_id", kOpenId}, {"project_id", project}, {"type", type},
        {"update_time", "2025-03-01 09:00:00"}, {"updater", std::to_string(kUserId)}};
}

// The seeded library of a project: a text, a file in the storage, a picture message (shown as an
// empty row) and a record whose content is no message.
Json seededRecords(const std::string& project, const std::string& fileUrl)
{
    const Json picture{{"contentType", 102}, {"exMap", Json::object()}};
    return Json::array({libraryRecord(7001, project, "101", textMessage("园区二期扩建预计 2025 年底完工。").dump()),
        libraryRecord(7002, project, "105", fileMessage("园区能耗月报.txt", fileUrl, 62).dump()),
        libraryRecord(7003, project, "102", picture.dump()), libraryRecord(7004, project, "101", "不是消息")});
}

} // namespace

void installKnowledge(DevServer& server)
{
    auto library = std::make_shared<MaterialLibrary>();
    // Makes the seeded file downloadable under its key, the same key the seeded file record uses
    // for its address.
    server.answer("GET", QStringLiteral("/tavrix/") + QString::fromUtf8(kSeededFileKey),
        Reply::raw(QByteArray(kSeededFileText), "text/plain; charset=utf-8"));
    // A project's records, seeded on first use (the storage's address is known only then).
    const auto recordsOf = [library, &server](const std::string& project) -> Json& {
        const QString key = QString::fromStdString(project);
        // Tests for the key, not for an empty list, so a project whose records have all been
        // deleted is not seeded again.
        if (!library->records.contains(key))
            library->records.insert(key,
                seededRecords(project, server.storage().objectUrl(QString::fromUtf8(kSeededFileKey)).toStdString()));
        // Returned by reference, as the declared return type demands; with a copy, a created
        // record would be lost.
        return library->records[key];
    };

    server.route("GET", "/im-p/api/v1/project/kg", signedIn([recordsOf](const RecordedRequest& request) {
        const std::string project = queryText(request, "project_id");
        // Checked before recordsOf, which would otherwise create a library for a project that does
        // not exist.
        if (projectRow(QString::fromStdString(project)).is_null())
            return Reply::failure(1, "项目不存在");
        const Json& records = recordsOf(project);
        const long long page = std::max(1LL, queryNumber(request, "page", 1));
        const long long size = std::max(1LL, queryNumber(request, "size", 10));
        Json rows = Json::array();
        // With the 4 seeded records and size 3, page 2 holds only index 3. A page past the end is
        // empty but keeps the total.
        for (size_t i = size_t((page - 1) * size); i < records.size() && rows.size() < size_t(size); ++i)
            rows.push_back(records[i]);
        return Reply::envelope(Json{{"data", rows}, {"total", records.size()}});
    }));
    server.route(
        "POST", "/im-p/api/v1/project/kg/create", signedIn([library, recordsOf](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            const std::string project = textOf(body, "project_id");
            if (projectRow(QString::fromStdString(project)).is_null())
                return Reply::failure(1, "项目不存在");
            // recordsOf seeds a new project first, so the created record always follows the seeded
            // ones at the end of the list.
            recordsOf(project).push_back(
                libraryRecord(++library->lastId, project, textOf(body, "type"), textOf(body, "content")));
            return Reply::envelope(std::nullopt);
        }));
    // Only the record's creator or the project's creator may delete it.
    server.route("POST", "/im-p/api/v1/project/kg/del", signedIn([library](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        // The request gives only a record id, so the libraries made so far are searched one after
        // another. A project whose records were never asked for has no library yet and is not
        // searched.
        for (auto project = library->records.begin(); project != library->records.end(); ++project) {
            Json& list = project.value();
            for (auto it = list.begin(); it != list.end(); ++it) {
                if ((*it)["id"] != id)
                    continue;
                const bool own = (*it)["open_id"] == kOpenId;
                // For someone else's record the right depends on the project whose list holds it,
                // hence the lookup by the map's key.
                if (!own && numberOf(projectRow(project.key()), "is_creator") != 1)
                    return Reply::failure(1, "无权删除该资料");
                // Erasing invalidates the iterator, so the handler returns at once and does not
                // continue the loop.
                list.erase(it);
                return Reply::envelope(std::nullopt);
            }
        }
        return Reply::failure(1, "资料不存在");
    }));
    server.route(
        "POST", "/im-p/api/v1/project/p/save_file_to_pkg", signedIn([recordsOf](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            const std::string project = textOf(body, "project_id");
            const std::string id = textOf(body, "project_kg_id");
            for (const Json& record : recordsOf(project)) {
                if (record["id"] != id)
                    continue;
                // Parsing with exceptions off turns invalid text into a value that is not an
                // object. Record 7004 takes this way and ends up with an empty file object.
                const Json message = Json::parse(record.value("content", ""), nullptr, false);
                const Json file = message.is_object() ? message.value("fileElem", Json::object()) : Json::object();
                // Record 7002 keeps its own file name, 园区能耗月报.txt. The text record 7001 has no
                // file part and becomes 资料7001.txt.
                const std::string name
                    = file.is_object() && file.contains("fileName") ? textOf(file, "fileName") : "资料" + id + ".txt";
                // Takes what follows the last dot, so a.tar.gz gives gz; a name without a dot
                // counts as txt.
                const std::string ext = name.find('.') == std::string::npos ? "txt" : name.substr(name.rfind('.') + 1);
                const long long level = numberOf(body, "level", 1);
                const std::string layer = layerKeyOfLevel(level);
                // An unknown level is refused before the store's counters are used.
                if (layer.empty())
                    return Reply::failure(1, "层级不存在");
                const std::shared_ptr<KnowledgeStore> store = knowledgeStore();
                // The entry holds no reference to the library record, so deleting that record
                // later leaves the entry in its layer.
                const Json entry{{"id", store->nextId++}, {"name", name}, {"ext", ext}, {"size", 120}, {"level", level},
                    {"active", numberOf(body, "active", 0)}, {"status", "success"}, {"thread_id", store->nextThread++},
                    {"type", 1}, {"create_time", "2025-03-05 09:00:00"}, {"content", "（演示）资料已加入知识库。"},
                    {"project_id", project}};
                // The store finds a project's layers under its id with a prefix: project 12 is
                // kept as p:12.
                store->owner(QStringLiteral("p:") + QString::fromStdString(project)).layers[layer].push_back(entry);
                return Reply::envelope(entry);
            }
            return Reply::failure(1, "资料不存在");
        }));
}

} // namespace devserver::demo
