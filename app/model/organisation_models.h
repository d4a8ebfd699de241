// The records of DepartMentAPI and JobsAPI: the organisation's departments and posts (objects the
// pages read themselves) and the id of a newly added one. Plain values read from the server's JSON.
#pragma once

#include "model/list_model.h"
#include "model/record_fields.h"

// The id of a newly added department or post; 0 (missing) means nothing was added. The two records
// share one writer: {"id": id}.
template <typename Self> struct IdModel : record_fields::Record<Self> {
    qint64 id = 0;

    bool operator==(const IdModel&) const = default;

    template <typename R, typename Field> static void fields(R& self, Field&& field) { field("id", self.id); }
};

struct AddDeparMentModel : IdModel<AddDeparMentModel> {
    static constexpr const char* kName = "AddDeparMentModel";
};

struct AddJobModel : IdModel<AddJobModel> {
    static constexpr const char* kName = "AddJobModel";
};

// The departments: {"id", "pid" (the parent; "0", "" or null at the top), "name"} each.
struct DeparMents : ListModel<DeparMents> {
    static constexpr const char* kName = "DeparMents";
};

// The posts: {"id", "name", "sort"} each.
struct JobsModel : ListModel<JobsModel> {
    static constexpr const char* kName = "JobsModel";
};
