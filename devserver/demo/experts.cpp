// The demo's experts and outline experts: 23 experts and 4 outline experts in memory, listed
// 10 a page (newest first) and added, updated and deleted only with the administrator grant.
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace devserver::demo {

namespace {

// Keeps two independent lists of records, experts and outline experts, and serves both through the
// same four routes under different base paths. A book is seeded first and then shared by the
// handlers installBook registers, so an added, updated or deleted record shows in the next list
// request. Ids come from the book's own counter and prefix, and new records go to the front, which
// keeps the newest-first order without sorting. Requests that change a book are checked for the
// grant before anything else happens.
struct ExpertBook {
    std::vector<Json> records; // newest first
    int nextId = 0;
    std::string prefix; // of the ids
};

// Draws the next id from the book but does not store the record; the caller inserts it. The
// counter rises before use, so the first id is ex1, and after the 23 seeded experts the next one
// added is ex24.
Json expertRecord(
    ExpertBook& book, const std::string& name, const std::string& desc, const std::string& prompt, Json recommend)
{
    return Json{{"id", book.prefix + std::to_string(++book.nextId)}, {"name", name}, {"desc", desc}, {"prompt", prompt},
        {"ext", ""}, {"recommend", std::move(recommend)}};
}

std::shared_ptr<ExpertBook> seedExperts()
{
    auto book = std::make_shared<ExpertBook>();
    book->prefix = "ex";
    const char* fields[] = {"市场分析", "财务审计", "法律合规", "产品设计", "用户研究", "数据治理", "供应链",
        "品牌传播", "人力资源", "信息安全", "政策研究", "投融资", "技术架构", "质量管理", "项目管理", "运营增长",
        "客户成功", "风险控制", "教育培训", "医疗健康", "能源环保", "城市规划", "智能制造"};
    for (const char* field : fields) {
        const std::string name = std::string(field) + "专家";
        // Front insertion reverses the order of the names above: the list opens with ex23 (智能制造专家)
        // and closes with ex1 (市场分析专家).
        book->records.insert(book->records.begin(),
            expertRecord(*book, name, "你好，我是" + name + "，有什么可以帮你？",
                "你是一名资深的" + std::string(field) + "顾问，回答务实、简洁。",
                Json::array({std::string(field) + "的关键指标有哪些？", "如何评估当前方案的风险？"})));
    }
    return book;
}

std::shared_ptr<ExpertBook> seedOutlineExperts()
{
    auto book = std::make_shared<ExpertBook>();
    book->prefix = "ox";
    for (const char* name : {"研究报告大纲专家", "可行性分析大纲专家", "商业计划书大纲专家", "调研报告大纲专家"})
        book->records.insert(book->records.begin(),
            expertRecord(*book, name, "开场白", std::string("你负责撰写") + name + "的写作要点。", Json::array()));
    return book;
}

// The flag withQuestions affects updates only: when it is false, a sent `recommend` is ignored and
// the stored one stays.
void installBook(DevServer& server, const std::string& base, std::shared_ptr<ExpertBook> book, bool withQuestions)
{
    server.route("GET", QString::fromStdString(base + "/list"), signedIn([book](const RecordedRequest& request) {
        // A page below 1 is raised to 1, since it would otherwise give a negative start index.
        const long long page = std::max(1LL, queryNumber(request, "page", 1));
        const long long size = std::clamp(queryNumber(request, "pageSize", 10), 1LL, 100LL);
        const std::string name = queryText(request, "name");
        Json list = Json::array();
        // These pointers go straight into the book's records, so nothing may insert or erase there
        // until the page has been copied out.
        std::vector<const Json*> matching;
        for (const Json& record : book->records)
            if (name.empty() || record["name"].get<std::string>().find(name) != std::string::npos)
                matching.push_back(&record);
        // With 23 matches, page 3 of size 10 covers indexes 20 to 22. A page past the end is
        // empty, while `total` still counts all matches.
        for (long long at = (page - 1) * size; at < page * size && at < (long long)matching.size(); ++at)
            list.push_back(*matching[size_t(at)]);
        return Reply::envelope(Json{{"list", list}, {"total", matching.size()}});
    }));
    auto granted = [](const Json& body) { return textOf(body, "power_uuid") == kPowerUuid; };
    server.route(
        "POST", QString::fromStdString(base + "/add"), signedIn([book, granted](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            // Refusing before the record is built means a rejected request uses up no id.
            if (!granted(body))
                return Reply::failure(1, "无权限操作专家");
            Json record = expertRecord(*book, textOf(body, "name"), textOf(body, "desc"), textOf(body, "prompt"),
                body.value("recommend", Json::array()));
            record["ext"] = textOf(body, "ext");
            book->records.insert(book->records.begin(), record);
            return Reply::envelope(Json{{"id", record["id"]}});
        }));
    server.route("POST", QString::fromStdString(base + "/update"),
        signedIn([book, granted, withQuestions](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            if (!granted(body))
                return Reply::failure(1, "无权限操作专家");
            for (Json& record : book->records) {
                if (record["id"] != textOf(body, "expert_id"))
                    continue;
                // All four fields are overwritten whether or not the body holds them, so a client
                // has to send their full values and not just the changed ones.
                for (const char* key : {"name", "prompt", "ext", "desc"})
                    record[key] = textOf(body, key);
                if (withQuestions && body.contains("recommend") && body["recommend"].is_array())
                    record["recommend"] = body["recommend"];
                return Reply::envelope(std::nullopt);
            }
            return Reply::failure(1, "专家不存在");
        }));
    server.route(
        "POST", QString::fromStdString(base + "/delete"), signedIn([book, granted](const RecordedRequest& request) {
            const Json body = bodyOf(request);
            if (!granted(body))
                return Reply::failure(1, "无权限操作专家");
            const Json ids = body.value("expert_ids", Json::array());
            // Ids are compared as JSON values, so they must be sent as text such as "ex3". Unknown
            // ids are skipped and the request still succeeds; a missing list deletes nothing.
            std::erase_if(book->records,
                [&ids](const Json& record) { return std::find(ids.begin(), ids.end(), record["id"]) != ids.end(); });
            return Reply::envelope(std::nullopt);
        }));
}

} // namespace

void installExperts(DevServer& server)
{
    installBook(server, "/im-p/api/v1/expert", seedExperts(), true);
    installBook(server, "/im-p/api/v1/outline_expert", seedOutlineExperts(), false);
}

} // namespace devserver::demo
