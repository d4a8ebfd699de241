/*
 * Converts the upload form to and from JSON, refusing a non-object before reading either key.
 */
#include "model/minio_pre_model.h"

#include "utils/json_read.h"

MinioPreModel MinioPreModel::fromJson(const Json& json)
{
    json_read::requireObject(json, "upload form");
    return {json_read::text(json, "url"), json_read::object(json, "form_data")};
}

Json MinioPreModel::toJson() const
{
    return {{"url", url}, {"form_data", form_data}};
}
