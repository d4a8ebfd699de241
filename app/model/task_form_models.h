// The task page's two forms: a task (add sheet, also read from a task record) and a delay. Each
// field that must be filled has an "_is_gl" mark, set when a check found it empty. Plain values.
#pragma once

#include "model/record_fields.h"

struct FormDataModel : record_fields::Record<FormDataModel> {
    static constexpr const char* kName = "FormDataModel";

    QString name;
    bool name_is_gl = false;
    QString description;
    QString start_time; // "yyyy-MM-dd"
    bool start_time_is_gl = false;
    QString end_time; // "yyyy-MM-dd"
    bool end_time_is_gl = false;

    bool operator==(const FormDataModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("name", self.name);
        field("name_is_gl", self.name_is_gl);
        field("description", self.description);
        field("start_time", self.start_time);
        field("start_time_is_gl", self.start_time_is_gl);
        field("end_time", self.end_time);
        field("end_time_is_gl", self.end_time_is_gl);
    }
};

// The reason goes as "delayReason" here and as "delay_reason" in the delay request.
struct FormDataDelayModel : record_fields::Record<FormDataDelayModel> {
    static constexpr const char* kName = "FormDataDelayModel";

    QString new_due_date; // "yyyy-MM-dd"
    bool new_due_date_is_gl = false;
    QString delayReason;
    bool delayReason_is_gl = false;

    bool operator==(const FormDataDelayModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("new_due_date", self.new_due_date);
        field("new_due_date_is_gl", self.new_due_date_is_gl);
        field("delayReason", self.delayReason);
        field("delayReason_is_gl", self.delayReason_is_gl);
    }
};
