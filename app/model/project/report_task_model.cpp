/*
 * Children pass through these same two functions, one recursion level per outline level.
 */
#include "model/project/report_task_model.h"

ReportTaskModel ReportTaskModel::fromJson(const Json& json)
{
    return record_fields::fromJson<ReportTaskModel>(json, "outline node");
}

Json ReportTaskModel::toJson() const
{
    return record_fields::toJson(*this);
}
