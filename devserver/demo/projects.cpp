// The demo account's projects: the board (status 1) and the archive (status 2). Each server keeps
// its own copy, so that pinning, archiving, deleting and creating change what it lists next.
#include "devserver/demo/demo.h"
#include "devserver/demo/people.h"
#include "devserver/demo/project_rows.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"

#include <QObject>
#include <algorithm>
#include <memory>

namespace devserver::demo {

namespace {

struct ProjectRow {
    const char* id;
    const char* name;
    const char* description;
    const char* endTime;
    const char* delayEndTime;
    int level;
    int status;
    int isTop;
    int isCreator;
    const char* userName;
    const char* progress;
};

// Newest first; a higher id was added later.
const ProjectRow kProjects[] = {
    {"3110", "门店巡检小程序上线", "巡检清单、拍照上报与整改跟踪", "2025-12-20 18:00:00", "", 1, 1, 0, 0, "赵敏",
        "内测版已发布"},
    {"3109", "华东区渠道拓展计划", "新增经销商筛选、签约与培训安排", "2025-11-30 18:00:00", "", 2, 1, 0, 1, "王磊",
        "已完成 12 家意向洽谈"},
    {"3108", "员工培训课程体系", "新员工与管理岗两条培训路径", "2025-10-31 18:00:00", "", 1, 1, 0, 1, "陈雨桐",
        "课程大纲已确定"},
    {"3107", "二〇二四年度客户满意度调查", "问卷设计、回收与分析报告", "2025-03-31 18:00:00", "", 1, 2, 0, 1, "赵敏",
        "已归档"},
    {"3106", "智慧园区能耗监测平台", "园区水电气数据接入与能耗分析", "2025-09-30 18:00:00", "", 1, 1, 1, 1, "林晓",
        "完成数据接入方案评审"},
    {"3105", "新能源电池回收调研报告", "梳理回收政策、市场规模与主要企业", "2025-08-15 18:00:00", "2025-09-05 18:00:00",
        2, 1, 0, 1, "周航", "第三章市场分析撰写中"},
    {"3104", "客户服务知识库建设", "整理产品手册与常见问题，构建问答知识库", "2025-07-31 18:00:00", "", 1, 1, 0, 1,
        "林晓", "已上传资料 46 份"},
    {"3103", "年度经营分析会材料", "汇总各事业部经营数据与下一年度目标", "2025-06-20 18:00:00", "", 3, 1, 0, 1,
        "陈雨桐", "等待财务数据"},
    {"3102", "供应链数字化改造方案", "采购、仓储与物流环节的系统升级规划", "2025-05-31 18:00:00", "", 2, 1, 0, 1,
        "王磊", "方案初稿已提交"},
    {"3101", "二〇二四年度品牌宣传总结", "全年宣传活动复盘与效果评估", "2025-01-20 18:00:00", "", 1, 2, 0, 1, "林晓",
        "已归档"},
};

Json toJson(const ProjectRow& row)
{
    return {{"creator", "林晓"}, {"description", row.description}, {"end_time", row.endTime},
        {"delay_end_time", row.delayEndTime}, {"id", row.id}, {"level", row.level}, {"name", row.name},
        {"open_id", kOpenId}, {"pid", ""}, {"status", row.status}, {"user_id", std::to_string(kUserId)},
        {"is_creator", row.isCreator}, {"is_top", row.isTop}, {"user_name", row.userName}, {"progress", row.progress}};
}

using Rows = std::vector<Json>;

// GET /im-p/api/v1/project/list: filtered by status and name, pinned rows first, then in the
// asked order ("create_time" follows the id), one page.
Reply list(const Rows& all, const RecordedRequest& request)
{
    const long long status = queryNumber(request, "status", 1);
    const long long page = std::max(1LL, queryNumber(request, "page", 1));
    const long long size = std::clamp(queryNumber(request, "size", 30), 1LL, 100LL);
    const QString name = QString::fromStdString(queryText(request, "name"));
    const bool byEnd = queryText(request, "order_by") == "end_time";
    const bool ascending = queryText(request, "sort") == "ASC";

    std::vector<const Json*> rows;
    for (const Json& row : all)
        if (numberOf(row, "status") == status && QString::fromStdString(textOf(row, "name")).contains(name))
            rows.push_back(&row);
    const auto key = [byEnd](const Json* row) {
        return byEnd ? textOf(*row, "end_time") : std::to_string(10000000 + numberOf(*row, "id"));
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Json* a, const Json* b) {
        if (numberOf(*a, "is_top") != numberOf(*b, "is_top"))
            return numberOf(*a, "is_top") > numberOf(*b, "is_top");
        return ascending ? key(a) < key(b) : key(a) > key(b);
    });

    Json pageRows = Json::array();
    for (size_t i = size_t((page - 1) * size); i < rows.size() && pageRows.size() < size_t(size); ++i)
        pageRows.push_back(*rows[i]);
    return Reply::envelope(Json{{"data", std::move(pageRows)}, {"total", rows.size()}});
}

Json* find(Rows& rows, const std::string& id)
{
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return textOf(r, "id") == id; });
    return row == rows.end() ? nullptr : &*row;
}

// A change of one project named by `key` in the body; an unknown id fails like the server.
Handler change(std::shared_ptr<Rows> rows, const char* key, std::function<void(Json&, const Json&)> apply)
{
    return signedIn([rows, key, apply](const RecordedRequest& request) {
        const Json body = bodyOf(request);
        Json* row = find(*rows, textOf(body, key));
        if (!row)
            return Reply::envelope(std::nullopt, 1, "项目不存在");
        apply(*row, body);
        return Reply::envelope(std::nullopt);
    });
}

// A new project in progress at the top of the board, created by the demo user; gives its id.
std::string insertProject(Rows& rows, const std::string& name, const std::string& endTime)
{
    long long next = 0;
    for (const Json& row : rows)
        next = std::max(next, numberOf(row, "id"));
    const Person& me = people().front();
    const std::string id = std::to_string(next + 1);
    rows.insert(rows.begin(),
        Json{{"creator", me.nickname}, {"description", ""}, {"end_time", endTime + " 18:00:00"}, {"delay_end_time", ""},
            {"id", id}, {"level", 1}, {"name", name}, {"open_id", kOpenId}, {"pid", ""}, {"status", 1},
            {"user_id", std::to_string(kUserId)}, {"is_creator", 1}, {"is_top", 0}, {"user_name", me.nickname},
            {"progress", "刚刚创建"}});
    return id;
}

// POST /im-p/api/v1/project/create.
Reply create(Rows& rows, const RecordedRequest& request)
{
    const Json body = bodyOf(request);
    const std::string name = textOf(body, "name");
    if (name.empty() || textOf(body, "end_time").empty())
        return Reply::envelope(std::nullopt, 1, "请填写项目名称和截止日期");
    insertProject(rows, name, textOf(body, "end_time"));
    return Reply::envelope(std::nullopt);
}

// Holds a server's board as its child, so that it lives and dies with the server.
class BoardHolder : public QObject {
public:
    explicit BoardHolder(QObject* parent)
        : QObject(parent)
    {
        for (const auto& row : kProjects)
            rows->push_back(toJson(row));
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

std::shared_ptr<Rows> boardOf(DevServer& server)
{
    for (QObject* child : server.children())
        if (auto* holder = dynamic_cast<BoardHolder*>(child))
            return holder->rows;
    return (new BoardHolder(&server))->rows;
}

} // namespace

std::string createBoardProject(DevServer& server, const std::string& name, const std::string& endTime)
{
    return insertProject(*boardOf(server), name, endTime);
}

Json projectRow(const QString& id)
{
    for (const auto& row : kProjects)
        if (id == QLatin1String(row.id))
            return toJson(row);
    return nullptr;
}

void installProjects(DevServer& server)
{
    auto rows = boardOf(server);
    server.route("GET", "/im-p/api/v1/project/list",
        signedIn([rows](const RecordedRequest& request) { return list(*rows, request); }));
    server.route("POST", "/im-p/api/v1/project/create",
        signedIn([rows](const RecordedRequest& request) { return create(*rows, request); }));
    server.route("POST", "/im-p/api/v1/user_project_top/up",
        change(rows, "project_id", [](Json& row, const Json& body) { row["is_top"] = numberOf(body, "is_top"); }));
    server.route("POST", "/im-p/api/v1/project/archive",
        change(rows, "project_id", [](Json& row, const Json&) { row["status"] = 2; }));
    server.route("POST", "/im-p/api/v1/project/recover",
        change(rows, "project_id", [](Json& row, const Json&) { row["status"] = 1; }));
    server.route("POST", "/im-p/api/v1/project/del", signedIn([rows](const RecordedRequest& request) {
        const std::string id = textOf(bodyOf(request), "id");
        if (!find(*rows, id))
            return Reply::envelope(std::nullopt, 1, "项目不存在");
        std::erase_if(*rows, [&](const Json& row) { return textOf(row, "id") == id; });
        return Reply::envelope(std::nullopt);
    }));
}

} // namespace devserver::demo
