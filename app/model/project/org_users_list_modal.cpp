#include "model/project/org_users_list_modal.h"

OrgUsersListModal OrgUsersListModal::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<OrgUsersListModal>(json, "organisation user");
}

nlohmann::ordered_json OrgUsersListModal::toJson() const
{
    return record_fields::toJson(*this);
}
