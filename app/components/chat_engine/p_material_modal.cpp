#include "components/chat_engine/p_material_modal.h"

PMaterialModal PMaterialModal::fromJson(const nlohmann::ordered_json& json)
{
    return record_fields::fromJson<PMaterialModal>(json, "material usage");
}

nlohmann::ordered_json PMaterialModal::toJson() const
{
    return record_fields::toJson(*this);
}
