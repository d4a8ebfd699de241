// The demo's knowledge layers of projects, experts and outline experts: seeded files in all four
// layers (ready, failed with a reason, one the user may not open, sizes both sides of 10000, one
// still being processed), creation with a pushed processing result, renames, deletions,
// activations, usage that follows them, the automatic-filter flag and the background text.
#include "devserver/demo/knowledge_layers.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/project_custody.h"
#include "devserver/demo/session.h"
#include "devserver/object_storage.h"
#include "devserver/socket_hub.h"

#include <QDateTime>
#include <QTimer>
#include <cstring>

namespace devserver::demo {

namespace {

// Keeps knowledge files per owner in memory and answers the routes that list, create, edit,
// activate and delete them. A request's ids become an owner key, and the store makes and seeds
// that owner on first use, so even a read can add data. A created file waits under its thread id
// until a timer moves it into a layer and pushes the result over the socket. File and thread ids
// come from counters shared by all owners, so a route can find a file by id alone. Handlers keep
// the store they were given, so it must be replaced before they are installed.
constexpr const char* kKnowledgeLayerKeys[] = {"core", "special", "support", "important_chat"};
constexpr int kKnowledgeChatTotal = 64000;
constexpr int kKnowledgeTotal = 200000;

std::string knowledgeNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

Json knowledgeFile(KnowledgeStore& store, const Json& ownerFields, const char* name, const char* ext, long long size,
    int level, int active, const char* content)
{
    Json record{{"id", store.nextId++}, {"name", name}, {"ext", ext}, {"size", size}, {"level", level},
        {"active", active}, {"status", "success"}, {"thread_id", store.nextThread++}, {"type", 1},
        {"create_time", "2025-03-01 10:00:00"}, {"content", content}};
    // The owner fields are merged last and would replace any key of the same name set above.
    record.update(ownerFields);
    return record;
}

// The order of the file() calls decides the ids. In a fresh store the failed file gets 9100, the
// restricted one 9101 and the two core files 9102 and 9103.
void seedProject(KnowledgeStore& store, KnowledgeOwner& owner, const Json& fields)
{
    auto file = [&](const char* name, const char* ext, long long size, int level, int active, const char* content) {
        return knowledgeFile(store, fields, name, ext, size, level, active, content);
    };
    Json failed = file("竞争分析报告.pdf", "pdf", 3200, 2, 0, "");
    failed["status"] = "failed";
    failed["message"] = "文件解析失败：页面为扫描图片";
    Json restricted = file("领导讲话（内部）.docx", "docx", 512, 2, 0, "内部讲话全文。");
    restricted["source"] = 2;
    owner.layers["core"] = Json::array({file("项目建设目标.docx", "docx", 8200, 1, 1,
                                            "# 建设目标\n\n- 三年内园区单位产值能耗下降 15%\n- 建成分项计量体系"),
        file("能耗政策摘要.pdf", "pdf", 15250, 1, 1, "## 政策摘要\n\n1. 重点用能单位在线监测\n2. 能效对标")});
    owner.layers["special"] = Json::array(
        {file("园区用能数据.xlsx", "xlsx", 20000, 2, 0, "| 月份 | 用电量 |\n|---|---|\n| 1 月 | 12,400 |"), failed,
            restricted});
    owner.layers["support"]
        = Json::array({file("行业标准规范.md", "md", 9999, 3, 0, "# 行业标准\n\nGB/T 23331 能源管理体系要求。")});
    owner.layers["important_chat"]
        = Json::array({file("项目群聊记录.txt", "txt", 1800, 0, 0, "张工：下周一前提交数据接入方案。")});
    // No timer is started for this record, so it stays in "start" until the processing map is
    // cleared. It is in no layer, so its 6400 does not count towards usage.
    Json processing = file("现场调研纪要.docx", "docx", 6400, 2, 0, "");
    processing["status"] = "start";
    owner.processing[std::to_string(processing["thread_id"].get<int>())]
        = Json{{"status", "start"}, {"data", processing}};
}

void seedExpert(KnowledgeStore& store, KnowledgeOwner& owner, const Json& fields)
{
    owner.layers["core"] = Json::array({knowledgeFile(
        store, fields, "专家方法论.md", "md", 4200, 1, 1, "# 方法论\n\n先界定问题，再收集证据，最后给出建议。")});
    owner.layers["support"] = Json::array(
        {knowledgeFile(store, fields, "参考案例集.pdf", "pdf", 26000, 3, 1, "## 案例\n\n某园区节能改造。")});
}

// Returns null when the fields hold no owner id. Otherwise the pointer leads to the store's own
// entry, so changes through it last, and an id not seen before gets a freshly seeded owner.
KnowledgeOwner* knowledgeOwnerOf(KnowledgeStore& store, const Json& fields)
{
    const QString key = ownerKeyOf(fields);
    return key.isEmpty() ? nullptr : &store.owner(key);
}

// Every record of every project, with the callback's say over each.
template <typename Visit> bool visitProjectFiles(KnowledgeStore& store, Visit visit)
{
    // Searches the whole map because the callers pass a file id without its owner. Files of an
    // owner that has not been asked for yet do not exist and cannot be found.
    for (auto it = store.owners.begin(); it != store.owners.end(); ++it)
        for (const char* layer : kKnowledgeLayerKeys) {
            Json& records = it->layers[layer];
            // The callback may erase the record, but must then return true: the erase invalidates
            // this iterator, and returning ends the loop before it is advanced.
            for (auto record = records.begin(); record != records.end(); ++record)
                if (visit(records, record))
                    return true;
        }
    return false;
}

// The text of an uploaded .txt/.md object; nothing for other files.
std::optional<std::string> uploadedText(DevServer& server, const std::string& url, const std::string& ext)
{
    // The comparison is case-sensitive, so "TXT" counts as another kind of file and keeps the
    // content that was posted with it.
    if (ext != "txt" && ext != "md")
        return std::nullopt;
    // What follows the bucket path in the URL is taken as the object key and compared with the
    // "key" form field of each recorded upload.
    const auto at = url.find(ObjectStorage::kBucketPath);
    if (at == std::string::npos)
        return std::nullopt;
    const QString key = QString::fromStdString(url.substr(at + std::strlen(ObjectStorage::kBucketPath)));
    for (const auto& upload : server.storage().uploads())
        for (const auto& [name, value] : upload.fields())
            if (name == QLatin1String("key") && value == key && upload.file())
                return upload.file()->content.toStdString();
    return std::nullopt;
}

Reply knowledgeList(KnowledgeStore& store, const Json& fields)
{
    KnowledgeOwner* owner = knowledgeOwnerOf(store, fields);
    return owner ? Reply::envelope(owner->layers) : Reply::envelope(Json::object());
}

// Adds up sizes over all four layers whatever a file's status, so failed files count too. A newly
// seeded project gives num 58961, active_num 23450 and a percent of about 29.5. The two totals are
// only reported here, so percent may pass 100.
Reply knowledgeUsage(KnowledgeStore& store, const RecordedRequest& request)
{
    KnowledgeOwner* owner = knowledgeOwnerOf(store, Json{{"project_id", textOf(bodyOf(request), "project_id")}});
    long long active = 0;
    long long all = 0;
    if (owner)
        for (const char* layer : kKnowledgeLayerKeys)
            for (const Json& record : owner->layers[layer]) {
                const long long size = numberOf(record, "size");
                all += size;
                if (numberOf(record, "active") == 1)
                    active += size;
            }
    return Reply::envelope(
        Json{{"num", all}, {"total", kKnowledgeTotal}, {"percent", double(all) * 100.0 / kKnowledgeTotal},
            {"chat_total", kKnowledgeChatTotal}, {"active_num", active}});
}

// Each handler captures the shared pointer by value, which keeps this store alive for its routes
// even after the slot has been given a new one.
void installKnowledgeFiles(DevServer& server, std::shared_ptr<KnowledgeStore> store)
{
    server.route("GET", "/im-p/api/v1/project/pkg/list_obj", signedIn([store](const RecordedRequest& request) {
        return knowledgeList(*store, Json{{"project_id", queryText(request, "project_id")}});
    }));
    for (const char* kind : {"expert", "outline_expert"})
        server.route("GET", QStringLiteral("/im-p/api/v1/%1/kg/obj").arg(QLatin1String(kind)),
            signedIn([store, kind](const RecordedRequest& request) {
                // Both kinds send their id as "expert_id" in the query. Storing it under a
                // different field for outline experts makes ownerKeyOf choose the "o:" prefix
                // instead of "e:".
                const char* key = std::string(kind) == "expert" ? "expert_id" : "outline_expert_id";
                return knowledgeList(*store, Json{{key, queryText(request, "expert_id")}});
            }));
    server.route("GET", "/im-p/api/v1/project/pkg/thread", signedIn([store](const RecordedRequest& request) {
        Json fields = Json::object();
        // Only non-empty parameters are copied. If several are given, ownerKeyOf decides which one
        // counts, and if there are none the answer is an empty object.
        for (const char* key : {"project_id", "expert_id", "outline_expert_id"})
            if (!queryText(request, key).empty())
                fields[key] = queryText(request, key);
        KnowledgeOwner* owner = knowledgeOwnerOf(*store, fields);
        return Reply::envelope(owner ? owner->processing : Json::object());
    }));
    server.route("POST", "/im-p/api/v1/project/p/statistics",
        signedIn([store](const RecordedRequest& request) { return knowledgeUsage(*store, request); }));
    server.route("POST", "/im-p/api/v1/project/pkg/del", signedIn([store](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        const bool found = visitProjectFiles(*store, [&](Json& records, Json::iterator record) {
            if (textOf(*record, "id") != id)
                return false;
            // Erasing shifts the rest of the array, so the search has to end here.
            records.erase(record);
            return true;
        });
        return found ? Reply::envelope(std::nullopt) : Reply::failure(1, "文件不存在");
    }));
    server.route("POST", "/im-p/api/v1/project/pkg/update_name", signedIn([store](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        // Name and content are both overwritten from the body. The stored size is left alone, so
        // an edit does not change the usage figures.
        const bool found = visitProjectFiles(*store, [&](Json&, Json::iterator record) {
            if (textOf(*record, "id") != textOf(body, "project_p_kg_id"))
                return false;
            (*record)["name"] = textOf(body, "name");
            (*record)["content"] = textOf(body, "content");
            return true;
        });
        return found ? Reply::envelope(std::nullopt) : Reply::failure(1, "文件不存在");
    }));
    server.route("POST", "/im-p/api/v1/project/p/update_kg_active", signedIn([store](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        const Json ids = body.value("project_p_kg_ids", Json::array());
        visitProjectFiles(*store, [&](Json&, Json::iterator record) {
            // The id is compared as a JSON string, so "9102" in the list matches file 9102 while
            // the bare number 9102 does not.
            if (std::find(ids.begin(), ids.end(), Json(textOf(*record, "id"))) != ids.end())
                (*record)["active"] = numberOf(body, "active");
            // Returning false keeps the walk going, since the listed files may lie in different
            // layers. Ids that match nothing are ignored and the answer is still a success.
            return false;
        });
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/p/cancel_kg", signedIn([store](const RecordedRequest& request) {
        if (KnowledgeOwner* owner = knowledgeOwnerOf(*store, bodyOf(request)))
            for (const char* layer : kKnowledgeLayerKeys)
                for (Json& record : owner->layers[layer])
                    record["active"] = 0;
        return Reply::envelope(std::nullopt);
    }));
    server.route("POST", "/im-p/api/v1/project/p/updata_prompt", signedIn([store](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        if (KnowledgeOwner* owner = knowledgeOwnerOf(*store, body)) {
            // Each field is changed only if the body has it, so the flag and the text can be saved
            // separately without resetting each other.
            if (body.contains("auto_filter"))
                owner->autoFilter = int(numberOf(body, "auto_filter"));
            if (body.contains("prompt"))
                owner->prompt = textOf(body, "prompt");
        }
        return Reply::envelope(std::nullopt);
    }));
    // Takes the custody module's project answer and lays the flag and background text kept in this
    // store over it.
    server.route("GET", "/im-p/api/v1/project/info",
        signedIn([store, custody = projectCustody(server)](const RecordedRequest& request) {
            Reply reply = projectInfo(*custody, request);
            KnowledgeOwner& owner
                = store->owner(QStringLiteral("p:") + QString::fromStdString(queryText(request, "id")));
            // With exceptions turned off, a body that is not JSON gives a discarded value. That
            // fails the object test below, and the custody reply goes out unchanged.
            Json answer = Json::parse(reply.body.constBegin(), reply.body.constEnd(), nullptr, false);
            if (!answer.is_object() || !answer["data"].is_object())
                return reply;
            answer["data"]["auto_filter"] = owner.autoFilter;
            // Until the text has been changed through updata_prompt, whatever p_prompt the custody
            // reply carries is left in place.
            if (owner.prompt)
                answer["data"]["p_prompt"] = *owner.prompt;
            return Reply::envelope(answer["data"]);
        }));
}

void installExpertFiles(DevServer& server, std::shared_ptr<KnowledgeStore> store)
{
    for (const char* kind : {"expert", "outline_expert"}) {
        const QString base = QStringLiteral("/im-p/api/v1/%1/kg/").arg(QLatin1String(kind));
        // Owner keys begin with "p:", "e:" or "o:", so the first character is enough to tell the
        // kinds apart.
        const char prefix = std::string(kind) == "expert" ? 'e' : 'o';
        // Changes need the administrator grant; the file is looked for among that kind's experts.
        auto change = [store, prefix](const Json& body, auto apply) {
            if (textOf(body, "power_uuid") != kPowerUuid)
                return Reply::failure(1, "没有权限");
            for (auto it = store->owners.begin(); it != store->owners.end(); ++it) {
                // Skips projects and the other kind of expert, so a file id belonging to one of
                // those ends in the "not found" failure.
                if (!it.key().startsWith(QLatin1Char(prefix)))
                    continue;
                for (const char* layer : kKnowledgeLayerKeys)
                    if (apply(it->layers[layer]))
                        return Reply::envelope(std::nullopt);
            }
            return Reply::failure(1, "文件不存在");
        };
        server.route("POST", base + QStringLiteral("update"), signedIn([change](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            // The callback returns true once it has changed a record, which ends the search.
            // Capturing by reference is fine because change runs it before this handler returns.
            return change(body, [&](Json& records) {
                for (Json& record : records)
                    if (textOf(record, "id") == textOf(body, "expert_kg_id")) {
                        record["name"] = textOf(body, "name");
                        record["content"] = textOf(body, "content");
                        return true;
                    }
                return false;
            });
        }));
        server.route("POST", base + QStringLiteral("delete"), signedIn([change](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            const Json ids = body.value("expert_kg_ids", Json::array());
            return change(body, [&](Json& records) {
                // The size is read before the erase, as the difference is the only sign that
                // something was removed. Equal sizes let the search go on to the next layer.
                const auto before = records.size();
                records.erase(std::remove_if(records.begin(), records.end(),
                                  [&](const Json& record) {
                                      return std::find(ids.begin(), ids.end(), Json(textOf(record, "id"))) != ids.end();
                                  }),
                    records.end());
                return records.size() != before;
            });
        }));
    }
}

} // namespace

KnowledgeOwner& KnowledgeStore::owner(const QString& key)
{
    // The lookup has to come first, because operator[] inserts an empty entry and a new owner
    // could then no longer be told from an existing one.
    if (owners.contains(key))
        return owners[key];
    KnowledgeOwner& owner = owners[key];
    // Every layer starts as an empty array. Experts are seeded in "core" and "support" only, so
    // their other two layers are still listed as arrays.
    for (const char* layer : kKnowledgeLayerKeys)
        owner.layers[layer] = Json::array();
    // Drops the two-character prefix, so "p:3106" leaves "3106" for the records' owner field.
    const std::string id = key.mid(2).toStdString();
    if (key.startsWith(QLatin1String("p:")))
        seedProject(*this, owner, Json{{"project_id", id}});
    else if (key.startsWith(QLatin1String("e:")))
        seedExpert(*this, owner, Json{{"project_id", ""}, {"expert_id", id}});
    else
        seedExpert(*this, owner, Json{{"project_id", ""}, {"outline_expert_id", id}});
    return owner;
}

namespace {

// Returns a reference so that installKnowledgeLayers can put a new store in the slot.
// knowledgeStore() hands out a copy of the pointer instead.
std::shared_ptr<KnowledgeStore>& knowledgeStoreSlot()
{
    static auto store = std::make_shared<KnowledgeStore>();
    return store;
}

} // namespace

std::shared_ptr<KnowledgeStore> knowledgeStore()
{
    return knowledgeStoreSlot();
}

// The first non-empty id wins, in the order project, expert, outline expert. Expert records carry
// an empty project_id, which is passed over: an empty project_id with expert_id "ex1" gives
// "e:ex1". With no id the key is empty.
QString ownerKeyOf(const Json& fields)
{
    if (!textOf(fields, "project_id").empty())
        return QStringLiteral("p:") + QString::fromStdString(textOf(fields, "project_id"));
    if (!textOf(fields, "expert_id").empty())
        return QStringLiteral("e:") + QString::fromStdString(textOf(fields, "expert_id"));
    if (!textOf(fields, "outline_expert_id").empty())
        return QStringLiteral("o:") + QString::fromStdString(textOf(fields, "outline_expert_id"));
    return {};
}

std::string layerKeyOfLevel(long long level)
{
    // Depends on the order of kKnowledgeLayerKeys: levels 1, 2 and 3 take entries 0, 1 and 2, and
    // level 0 takes the last, "important_chat".
    return level >= 0 && level <= 3 ? kKnowledgeLayerKeys[level == 0 ? 3 : level - 1] : std::string();
}

Reply createKnowledgeFile(DevServer& server, const Json& body)
{
    auto store = knowledgeStore();
    const QString ownerKey = ownerKeyOf(body);
    if (ownerKey.isEmpty())
        return Reply::failure(1, "缺少项目或专家");
    long long level = numberOf(body, "level");
    const std::string name = textOf(body, "name");
    // A batch file (level 0) is classified by the server: chats stay at 0, the rest is special.
    if (level == 0 && numberOf(body, "type") == 1 && name.find("聊天") == std::string::npos)
        level = 2;
    // Checked after the classification above and before a counter moves. A type 1 file named
    // "a.pdf" sent with level 0 has become level 2 by now and goes to "special", while level 4 has
    // no layer and is refused.
    if (layerKeyOfLevel(level).empty())
        return Reply::failure(1, "层级无效");
    const int thread = store->nextThread++;
    Json record{{"id", store->nextId++}, {"name", name}, {"ext", textOf(body, "ext")}, {"file", textOf(body, "file")},
        {"size", numberOf(body, "size")}, {"level", level}, {"active", numberOf(body, "active")}, {"status", "start"},
        {"thread_id", thread}, {"type", numberOf(body, "type", 1)}, {"create_time", knowledgeNow()},
        {"content", textOf(body, "content")}};
    for (const char* key : {"project_id", "expert_id", "outline_expert_id"})
        if (body.contains(key))
            record[key] = textOf(body, key);
    // If this call is what creates the owner, seeding happens now, after the new record took its
    // numbers. The seeded files then get higher ids, and none collide.
    store->owner(ownerKey).processing[std::to_string(thread)] = Json{{"status", "start"}, {"data", record}};
    // The server is the timer's context object, so the callback is dropped if the server is
    // destroyed first. The owner is looked up again by key rather than held by reference.
    QTimer::singleShot(1000, &server, [&server, store, ownerKey, thread] {
        KnowledgeOwner& owner = store->owner(ownerKey);
        const std::string key = std::to_string(thread);
        // Using a template clears the processing map. A file still waiting at that moment is
        // dropped without a push.
        if (!owner.processing.contains(key))
            return;
        // The record is copied out before its entry is erased, so it is never in the processing
        // map and a layer at once.
        Json done = owner.processing[key]["data"];
        owner.processing.erase(key);
        const auto text = uploadedText(server, textOf(done, "file"), textOf(done, "ext"));
        if (text)
            done["content"] = *text;
        // Both conditions are needed: a file posted with size 0 still succeeds if text came with
        // it or was found in the upload.
        const bool empty = numberOf(done, "size") == 0 && textOf(done, "content").empty();
        done["status"] = empty ? "failed" : "success";
        if (empty)
            done["message"] = "文件内容为空，无法解析";
        // Failed files join the layer too, with their message, so they show up in later lists. The
        // level was checked at creation, so the key is not empty.
        owner.layers[layerKeyOfLevel(numberOf(done, "level"))].push_back(done);
        server.socket().send(QStringLiteral("thread_project_kg"), Json{{"status", done["status"]}, {"data", done}});
    });
    return Reply::envelope(Json{{"status", "start"}, {"data", record}});
}

void installKnowledgeLayers(DevServer& server)
{
    // Each server starts from the seeded files.
    knowledgeStoreSlot() = std::make_shared<KnowledgeStore>();
    // Must follow the replacement above. installKnowledgeTemplates fetches the store through
    // knowledgeStore() itself, and with the old one it would work on different projects from the
    // file routes.
    auto store = knowledgeStore();
    installKnowledgeFiles(server, store);
    installExpertFiles(server, store);
    installKnowledgeTemplates(server);
}

} // namespace devserver::demo
