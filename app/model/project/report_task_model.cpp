#include "model/project/report_task_model.h"

#include "model/record_list.h"

using namespace json_read;

ReportTaskModel ReportTaskModel::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "outline node");
    return {
        .answer = text(json, "answer"),
        .position = array(json, "position"),
        .records = array(json, "records"),
        .auto_ = integer(json, "auto"),
        .code = text(json, "code"),
        .createTime = text(json, "create_time"),
        .creator = text(json, "creator"),
        .deleted = integer(json, "deleted"),
        .id = text(json, "id"),
        .openId = text(json, "open_id"),
        .pcode = text(json, "pcode"),
        .projectId = text(json, "project_id"),
        .prompt = text(json, "prompt"),
        .question = text(json, "question"),
        .reportId = text(json, "report_id"),
        .sort = integer(json, "sort"),
        .source = text(json, "source"),
        .status = integer(json, "status"),
        .step = text(json, "step"),
        .updateTime = text(json, "update_time"),
        .updater = text(json, "updater"),
        .userId = text(json, "user_id"),
        .children = record_list::read<ReportTaskModel>(json, "children"),
    };
}

nlohmann::ordered_json ReportTaskModel::toJson() const
{
    return {{"answer", answer}, {"records", records}, {"auto", auto_}, {"code", code}, {"create_time", createTime},
        {"creator", creator}, {"deleted", deleted}, {"id", id}, {"open_id", openId}, {"pcode", pcode},
        {"project_id", projectId}, {"prompt", prompt}, {"question", question}, {"report_id", reportId}, {"sort", sort},
        {"source", source}, {"status", status}, {"step", step}, {"update_time", updateTime}, {"updater", updater},
        {"user_id", userId}, {"children", record_list::write(children)}};
}
