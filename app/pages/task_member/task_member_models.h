// The task team's records: a member of the team (named by its task-member id) and a member of the
// organisation to add (named by the user's id). `selected` is the page's pick, never sent.
#pragma once

#include "model/record_fields.h"

struct Member : record_fields::Record<Member> {
    static constexpr const char* kName = "Member";

    qint64 id = 0;
    QString name; // "nickname"
    QString avatar;
    QString mobile;
    bool selected = false;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("nickname", self.name);
        field("avatar", self.avatar);
        field("mobile", self.mobile);
    }
};

struct CompanyMember : record_fields::Record<CompanyMember> {
    static constexpr const char* kName = "CompanyMember";

    qint64 id = 0;
    QString name; // "nickname"
    QString avatar;
    QString dept;
    QString post;
    bool selected = false;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("id", self.id);
        field("nickname", self.name);
        field("avatar", self.avatar);
        field("dept", self.dept);
        field("post", self.post);
    }
};

namespace task_member {

// The records of the rows that read (a row of another shape is logged and left out).
template <typename R> QList<R> readRows(const Json& rows);

} // namespace task_member
