// The element records in which a Message (or an official-account notice) holds media: pictures,
// voice, video, files and locations. Each belongs to the record that holds it; every field may be
// absent. toJson writes every key in field order, absent ones as null (PictureElem excepted).
#pragma once

#include "utils/json_fields.h"

#include <QString>
#include <optional>

// A place (content type 109); the coordinates are read from JSON integers or reals alike.
struct LocationElem {
    std::optional<QString> description;
    std::optional<double> longitude;
    std::optional<double> latitude;

    static LocationElem fromJson(const Json& json);
    Json toJson() const;
};

// A file (content type 105).
struct FileElem {
    std::optional<QString> filePath;
    std::optional<QString> uuid;
    std::optional<QString> sourceUrl;
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;

    static FileElem fromJson(const Json& json);
    Json toJson() const;
};

// A video with its cover picture (content type 104).
struct VideoElem {
    std::optional<QString> videoPath;
    std::optional<QString> videoUUID;
    std::optional<QString> videoUrl;
    std::optional<QString> videoType;
    std::optional<qint64> videoSize;
    std::optional<qint64> duration;
    std::optional<QString> snapshotPath;
    std::optional<QString> snapshotUUID;
    std::optional<qint64> snapshotSize;
    std::optional<QString> snapshotUrl;
    std::optional<qint64> snapshotWidth;
    std::optional<qint64> snapshotHeight;

    static VideoElem fromJson(const Json& json);
    Json toJson() const;
};

// A voice recording (content type 103); `duration` in whole seconds.
struct SoundElem {
    std::optional<QString> uuid;
    std::optional<QString> soundPath;
    std::optional<QString> sourceUrl;
    std::optional<qint64> dataSize;
    std::optional<qint64> duration;

    static SoundElem fromJson(const Json& json);
    Json toJson() const;
};

// One rendition of a picture.
struct PictureInfo {
    std::optional<QString> uuid;
    std::optional<QString> type;
    std::optional<qint64> size;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> url;

    static PictureInfo fromJson(const Json& json);
    Json toJson() const;
};

// A picture with its three renditions (content type 102). toJson always writes "sourcePath" but
// each rendition only when it is present.
struct PictureElem {
    std::optional<QString> sourcePath;
    std::optional<PictureInfo> sourcePicture;
    std::optional<PictureInfo> bigPicture;
    std::optional<PictureInfo> snapshotPicture;

    static PictureElem fromJson(const Json& json);
    Json toJson() const;
};
