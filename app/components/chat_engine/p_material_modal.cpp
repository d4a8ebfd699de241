/*
 * Reads and writes the usage record as JSON through the shared record_fields helpers.
 */
#include "components/chat_engine/p_material_modal.h"

PMaterialModal PMaterialModal::fromJson(const Json& json)
{
    return record_fields::fromJson<PMaterialModal>(json, "material usage");
}

Json PMaterialModal::toJson() const
{
    return record_fields::toJson(*this);
}
