/*
 * Converts the media parts of a message to and from JSON, one fromJson and toJson pair for each
 * record. Most of the records are flat lists of optional values, but PictureElem holds up to three
 * PictureInfo records, so its conversion builds on theirs. Decoding copies what the JSON holds:
 * paths are not opened, and sizes and durations are not compared with any file. The methods keep
 * no state between calls.
 */
#include "models/media_elements.h"

LocationElem LocationElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // Coordinates go through real rather than integer, so a whole number such as 120 is accepted
    // and held as 120.0. No range is checked here, so a caller that needs a valid latitude has to
    // test it.
    return {
        .description = in.text("description"),
        .longitude = in.real("longitude"),
        .latitude = in.real("latitude"),
    };
}

Json LocationElem::toJson() const
{
    return JsonFieldWriter()
        .put("description", description)
        .put("longitude", longitude)
        .put("latitude", latitude)
        .take();
}

// All five values are independent: a file may carry a filePath without a sourceUrl, or the
// reverse, so test each optional before use.
FileElem FileElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .filePath = in.text("filePath"),
        .uuid = in.text("uuid"),
        .sourceUrl = in.text("sourceUrl"),
        .fileName = in.text("fileName"),
        .fileSize = in.integer("fileSize"),
    };
}

Json FileElem::toJson() const
{
    return JsonFieldWriter()
        .put("filePath", filePath)
        .put("uuid", uuid)
        .put("sourceUrl", sourceUrl)
        .put("fileName", fileName)
        .put("fileSize", fileSize)
        .take();
}

VideoElem VideoElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // The snapshot values are flat keys of the video itself, not a nested PictureInfo, so they are
    // read one by one. An absent snapshot is therefore several absent fields, not one.
    return {
        .videoPath = in.text("videoPath"),
        .videoUUID = in.text("videoUUID"),
        .videoUrl = in.text("videoUrl"),
        .videoType = in.text("videoType"),
        .videoSize = in.integer("videoSize"),
        .duration = in.integer("duration"),
        .snapshotPath = in.text("snapshotPath"),
        .snapshotUUID = in.text("snapshotUUID"),
        .snapshotSize = in.integer("snapshotSize"),
        .snapshotUrl = in.text("snapshotUrl"),
        .snapshotWidth = in.integer("snapshotWidth"),
        .snapshotHeight = in.integer("snapshotHeight"),
    };
}

Json VideoElem::toJson() const
{
    return JsonFieldWriter()
        .put("videoPath", videoPath)
        .put("videoUUID", videoUUID)
        .put("videoUrl", videoUrl)
        .put("videoType", videoType)
        .put("videoSize", videoSize)
        .put("duration", duration)
        .put("snapshotPath", snapshotPath)
        .put("snapshotUUID", snapshotUUID)
        .put("snapshotSize", snapshotSize)
        .put("snapshotUrl", snapshotUrl)
        .put("snapshotWidth", snapshotWidth)
        .put("snapshotHeight", snapshotHeight)
        .take();
}

// The size key is dataSize here, while files use fileSize and videos videoSize; the names are not
// interchangeable between elements.
SoundElem SoundElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .uuid = in.text("uuid"),
        .soundPath = in.text("soundPath"),
        .sourceUrl = in.text("sourceUrl"),
        .dataSize = in.integer("dataSize"),
        .duration = in.integer("duration"),
    };
}

Json SoundElem::toJson() const
{
    return JsonFieldWriter()
        .put("uuid", uuid)
        .put("soundPath", soundPath)
        .put("sourceUrl", sourceUrl)
        .put("dataSize", dataSize)
        .put("duration", duration)
        .take();
}

// Decodes one rendition; PictureElem uses this record for its source, big and snapshot pictures
// alike.
PictureInfo PictureInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .uuid = in.text("uuid"),
        .type = in.text("type"),
        .size = in.integer("size"),
        .width = in.integer("width"),
        .height = in.integer("height"),
        .url = in.text("url"),
    };
}

Json PictureInfo::toJson() const
{
    return JsonFieldWriter()
        .put("uuid", uuid)
        .put("type", type)
        .put("size", size)
        .put("width", width)
        .put("height", height)
        .put("url", url)
        .take();
}

PictureElem PictureElem::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    // An absent rendition leaves its optional empty, which toJson later uses to decide whether to
    // write the key.
    return {
        .sourcePath = in.text("sourcePath"),
        .sourcePicture = in.record<PictureInfo>("sourcePicture"),
        .bigPicture = in.record<PictureInfo>("bigPicture"),
        .snapshotPicture = in.record<PictureInfo>("snapshotPicture"),
    };
}

Json PictureElem::toJson() const
{
    // Renditions use putRecordIfPresent, so an absent one leaves no key instead of a null. A
    // picture with only sourcePath and bigPicture set gives an object of two keys; changing these
    // calls to putRecord would change the JSON that readers of it receive.
    return JsonFieldWriter()
        .put("sourcePath", sourcePath)
        .putRecordIfPresent("sourcePicture", sourcePicture)
        .putRecordIfPresent("bigPicture", bigPicture)
        .putRecordIfPresent("snapshotPicture", snapshotPicture)
        .take();
}
