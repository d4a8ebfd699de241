// The task review form's values: the task's texts and the flags that mark a field as faulty
// (drawn with a red border until edited). Plain value owned by the conversation controller.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>

struct FormDataModel {
    QString name;
    QString description;
    QString start_time;
    QString end_time;
    bool name_is_gl = false;
    bool start_time_is_gl = false;
    bool end_time_is_gl = false;

    // Texts absent or not texts read as empty, flags absent or not booleans as false.
    static FormDataModel fromJson(const nlohmann::ordered_json& json);
};
