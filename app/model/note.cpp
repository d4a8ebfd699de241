/*
 * Builds a note from JSON, failing unless all three texts are there.
 */
#include "model/note.h"

#include "utils/json_fields.h"

Note Note::fromJson(const Json& json)
{
    const JsonFieldReader reader(json);
    return {reader.requiredText("id"), reader.requiredText("title"), reader.requiredText("content")};
}
