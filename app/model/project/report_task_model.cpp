#include "model/project/report_task_model.h"

ReportTaskModel ReportTaskModel::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<ReportTaskModel>(json, "outline node");
}

nlohmann::ordered_json ReportTaskModel::toJson() const
{
    return record_fields::toJson(*this);
}
