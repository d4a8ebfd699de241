/*
 * Converts a task's JSON into the review form's values, checking each key's type before reading
 * it, so one bad field costs only itself.
 */
#include "pages/ai_chat/form_data_model.h"

namespace {

QString formText(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool formFlag(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

FormDataModel FormDataModel::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return {};
    // Filled by position: the order must follow the member declarations in FormDataModel, or texts
    // of the same type swap silently.
    return {formText(json, "name"), formText(json, "description"), formText(json, "start_time"),
        formText(json, "end_time"), formFlag(json, "name_is_gl"), formFlag(json, "start_time_is_gl"),
        formFlag(json, "end_time_is_gl")};
}
