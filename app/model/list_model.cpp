#include "model/list_model.h"

nlohmann::ordered_json readListKey(const nlohmann::ordered_json& json, const char* what)
{
    json_read::requireObject(json, what);
    return json_read::array(json, "list");
}
