// The demo account's projects: the board (status 1) and the archive (status 2).
#include "devserver/demo/demo.h"
#include "devserver/demo/project_rows.h"
#include "devserver/demo/session.h"

#include <algorithm>

namespace devserver::demo {

namespace {

using Json = nlohmann::ordered_json;

struct ProjectRow {
    const char* id;
    const char* name;
    const char* description;
    const char* endTime;
    const char* delayEndTime;
    int level;
    int status;
    int isTop;
    const char* userName;
    const char* progress;
};

// Newest first, as the board asks for them.
const ProjectRow kProjects[] = {
    {"3106", "智慧园区能耗监测平台", "园区水电气数据接入与能耗分析", "2025-09-30 18:00:00", "", 1, 1, 1, "林晓",
        "完成数据接入方案评审"},
    {"3105", "新能源电池回收调研报告", "梳理回收政策、市场规模与主要企业", "2025-08-15 18:00:00", "2025-09-05 18:00:00",
        2, 1, 0, "周航", "第三章市场分析撰写中"},
    {"3104", "客户服务知识库建设", "整理产品手册与常见问题，构建问答知识库", "2025-07-31 18:00:00", "", 1, 1, 0, "林晓",
        "已上传资料 46 份"},
    {"3103", "年度经营分析会材料", "汇总各事业部经营数据与下一年度目标", "2025-06-20 18:00:00", "", 3, 1, 0, "陈雨桐",
        "等待财务数据"},
    {"3102", "供应链数字化改造方案", "采购、仓储与物流环节的系统升级规划", "2025-05-31 18:00:00", "", 2, 1, 0, "王磊",
        "方案初稿已提交"},
    {"3101", "二〇二四年度品牌宣传总结", "全年宣传活动复盘与效果评估", "2025-01-20 18:00:00", "", 1, 2, 0, "林晓",
        "已归档"},
};

Json toJson(const ProjectRow& row)
{
    return {{"creator", "林晓"}, {"description", row.description}, {"end_time", row.endTime},
        {"delay_end_time", row.delayEndTime}, {"id", row.id}, {"level", row.level}, {"name", row.name},
        {"open_id", kOpenId}, {"pid", ""}, {"status", row.status}, {"user_id", std::to_string(kUserId)},
        {"is_creator", 1}, {"is_top", row.isTop}, {"user_name", row.userName}, {"progress", row.progress}};
}

// GET /im-p/api/v1/project/list: filtered by status and name, pinned rows first, one page.
Reply list(const RecordedRequest& request)
{
    const auto number = [&](const char* key, int fallback) {
        bool ok = false;
        const int value = request.query.queryItemValue(QLatin1String(key)).toInt(&ok);
        return ok ? value : fallback;
    };
    const int status = number("status", 1);
    const int page = std::max(1, number("page", 1));
    const int size = std::clamp(number("size", 30), 1, 100);
    const QString name = request.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);

    std::vector<const ProjectRow*> rows;
    for (const auto& row : kProjects)
        if (row.status == status && QString::fromUtf8(row.name).contains(name))
            rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->isTop > b->isTop; });

    Json pageRows = Json::array();
    for (size_t i = size_t((page - 1) * size); i < rows.size() && pageRows.size() < size_t(size); ++i)
        pageRows.push_back(toJson(*rows[i]));
    return Reply::envelope(Json{{"data", std::move(pageRows)}, {"total", rows.size()}});
}

} // namespace

Json projectRow(const QString& id)
{
    for (const auto& row : kProjects)
        if (id == QLatin1String(row.id))
            return toJson(row);
    return nullptr;
}

void installProjects(DevServer& server)
{
    server.route("GET", "/im-p/api/v1/project/list", signedIn(list));
}

} // namespace devserver::demo
