// One user of the organisation, offered when project members are picked. Plain value.
#pragma once

#include "model/record_fields.h"

struct OrgUsersListModal {
    QString dept;
    qint64 id = 0; // an integer, unlike the other records' ids
    QString mobile;
    QString name;
    QString post;
    QString remark;

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static OrgUsersListModal fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const OrgUsersListModal&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("dept", self.dept);
        field("id", self.id);
        field("mobile", self.mobile);
        field("name", self.name);
        field("post", self.post);
        field("remark", self.remark);
    }
};
