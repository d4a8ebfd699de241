#include "pages/project_form/project_form_data_model.h"

nlohmann::ordered_json FormDataMembersModel::toJson() const
{
    return {{"user_id", user_id.toStdString()}, {"user_name", user_name.toStdString()}};
}

nlohmann::ordered_json ProjectFormDataModel::toJson() const
{
    auto list = nlohmann::ordered_json::array();
    for (const FormDataMembersModel& member : members)
        list.push_back(member.toJson());
    return {{"title", title.toStdString()}, {"title_is_gl", title_is_gl}, {"description", description.toStdString()},
        {"description_is_gl", description_is_gl}, {"endTime", endTime.toStdString()}, {"endTime_is_gl", endTime_is_gl},
        {"members", std::move(list)}};
}
