// One user of the organisation, offered when project members are picked. Plain value.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

struct OrgUsersListModal {
    QString dept;
    qint64 id = 0; // an integer, unlike the other records' ids
    QString mobile;
    QString name;
    QString post;
    QString remark;

    // Missing keys and nulls give the defaults; a value of another JSON type throws JsonReadError.
    static OrgUsersListModal fromJson(const nlohmann::ordered_json& json);
    // The 6 keys in the order above.
    nlohmann::ordered_json toJson() const;
    bool operator==(const OrgUsersListModal&) const = default;
};
