/*
 * Converts a project's material usage figures to and from a JSON object.
 */
#include "pages/project_info/project_manager/models/p_material_modal.h"

#include "utils/json_read.h"

using namespace json_read;

PMaterialModal PMaterialModal::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "material usage");
    // These values are matched to the fields by position, so swapping two integers would still
    // compile and fill the wrong ones.
    return {integer(json, "num"), integer(json, "total"), real(json, "percent"), integer(json, "chat_total"),
        integer(json, "active_num")};
}

nlohmann::ordered_json PMaterialModal::toJson() const
{
    return {
        {"num", num}, {"total", total}, {"percent", percent}, {"chat_total", chat_total}, {"active_num", active_num}};
}
