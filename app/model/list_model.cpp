/*
 * Requires an object before reading its "list" array.
 */
#include "model/list_model.h"

Json readListKey(const Json& json, const char* what)
{
    json_read::requireObject(json, what);
    return json_read::array(json, "list");
}
