#include "model/note.h"

#include "utils/json_read.h"

namespace {

QString requiredText(const nlohmann::ordered_json& json, const char* key)
{
    if (!json_read::field(json, key).is_string())
        throw JsonReadError("\"" + std::string(key) + "\" of a note should be a text");
    return json_read::text(json, key);
}

} // namespace

Note Note::fromJson(const nlohmann::ordered_json& json)
{
    json_read::requireObject(json, "note");
    return {requiredText(json, "id"), requiredText(json, "title"), requiredText(json, "content")};
}
