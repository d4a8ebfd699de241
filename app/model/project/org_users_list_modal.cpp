/*
 * Both directions walk OrgUsersListModal::fields, so keys read and written stay the same.
 */
#include "model/project/org_users_list_modal.h"

OrgUsersListModal OrgUsersListModal::fromJson(const Json& json)
{
    return record_fields::fromJson<OrgUsersListModal>(json, "organisation user");
}

Json OrgUsersListModal::toJson() const
{
    return record_fields::toJson(*this);
}
