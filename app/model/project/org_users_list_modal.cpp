#include "model/project/org_users_list_modal.h"

#include "utils/json_read.h"

using namespace json_read;

OrgUsersListModal OrgUsersListModal::fromJson(const nlohmann::ordered_json& json)
{
    requireObject(json, "organisation user");
    return {text(json, "dept"), integer(json, "id"), text(json, "mobile"), text(json, "name"), text(json, "post"),
        text(json, "remark")};
}

nlohmann::ordered_json OrgUsersListModal::toJson() const
{
    return {{"dept", dept}, {"id", id}, {"mobile", mobile}, {"name", name}, {"post", post}, {"remark", remark}};
}
