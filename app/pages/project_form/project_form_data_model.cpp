#include "pages/project_form/project_form_data_model.h"

Json FormDataMembersModel::toJson() const
{
    return {{"user_id", user_id.toStdString()}, {"user_name", user_name.toStdString()}};
}

Json ProjectFormDataModel::toJson() const
{
    auto list = Json::array();
    for (const FormDataMembersModel& member : members)
        list.push_back(member.toJson());
    return {{"title", title.toStdString()}, {"title_is_gl", title_is_gl}, {"description", description.toStdString()},
        {"description_is_gl", description_is_gl}, {"endTime", endTime.toStdString()}, {"endTime_is_gl", endTime_is_gl},
        {"members", std::move(list)}};
}
