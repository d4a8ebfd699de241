// The core's start, its callback registration and the functions that return their answer.
#include "exports.h"
#include "media_info.h"
#include "records.h"

using namespace velmora_core;

namespace {

const char* const kSdkVersion = "velmora-core-local 1.0.0";

// Lets message building go on when self() throws a CoreError: the sender is then a default
// SelfInfo instead of an error leaving the exported function.
SelfInfo senderOrNobody()
{
    try {
        return Core::instance().self();
    } catch (const CoreError&) {
        return {};
    }
}

// Builds the message around one element and returns it as JSON text. The contentType and
// elementKey must belong together, as 101 does with textElem, because nothing here checks the
// pair.
const char* created(int contentType, const char* elementKey, json element)
{
    return resultText(createMessage(senderOrNobody(), contentType, elementKey, std::move(element)).dump());
}

// A null path is probed as an empty file name. A file that cannot be read or recognised does not
// fail the call: size becomes 0 and the dimensions are those of a default PixelSize.
json pictureInfo(const char* path)
{
    const std::string file = path ? path : "";
    const PixelSize pixels = pictureSize(file);
    return {{"uuid", newId()}, {"type", ""}, {"size", fileSize(file)}, {"width", pixels.width},
        {"height", pixels.height}, {"url", text(path)}};
}

// All three variants describe the same file at its full size, as no scaled copy is made. Each gets
// its own newId, and each call to pictureInfo reads the file again.
json pictureElem(const char* path)
{
    return {{"sourcePath", text(path)}, {"sourcePicture", pictureInfo(path)}, {"bigPicture", pictureInfo(path)},
        {"snapshotPicture", pictureInfo(path)}};
}

// Does not open the file: dataSize stays 0 and the duration is whatever the caller gave.
json soundElem(const char* path, int64_t duration)
{
    return {{"uuid", newId()}, {"soundPath", text(path)}, {"sourceUrl", ""}, {"dataSize", 0}, {"duration", duration}};
}

// Neither the video nor the snapshot is opened, so sizes and dimensions stay 0. The two files get
// separate ids.
json videoElem(const char* path, const char* type, int64_t duration, const char* snapshot)
{
    return {{"videoPath", text(path)}, {"videoUUID", newId()}, {"videoUrl", ""}, {"videoType", text(type)},
        {"videoSize", 0}, {"duration", duration}, {"snapshotPath", text(snapshot)}, {"snapshotUUID", newId()},
        {"snapshotSize", 0}, {"snapshotUrl", ""}, {"snapshotWidth", 0}, {"snapshotHeight", 0}};
}

// Unlike sounds and videos, the file is measured here; a null, missing or unreadable path gives
// fileSize 0.
json fileElem(const char* path, const char* name)
{
    return {{"filePath", text(path)}, {"uuid", newId()}, {"sourceUrl", ""}, {"fileName", text(name)},
        {"fileSize", fileSize(path ? path : "")}};
}

} // namespace

VELMORA_CORE_EXPORT bool InitSDK(const char*, const char* config)
{
    // The null test comes first, so a null config returns false and never reaches the core.
    return config != nullptr && Core::instance().init(config);
}

VELMORA_CORE_EXPORT void RegisterCallback(CoreEventCallback* slot, int64_t port)
{
    Core::instance().registerCallback(slot, port);
}

VELMORA_CORE_EXPORT int32_t GetLoginStatus(const char*)
{
    return Core::instance().loginStatus();
}

// Returns static storage directly, without resultText, so the pointer stays valid as long as the
// library is loaded.
VELMORA_CORE_EXPORT const char* GetSdkVersion()
{
    return kSdkVersion;
}

VELMORA_CORE_EXPORT const char* GetAtAllTag(const char*)
{
    return "AtAllTag";
}

// Null ids become empty strings, and a CoreError from conversationIdFor becomes an empty result,
// so callers must test for empty text.
VELMORA_CORE_EXPORT const char* GetConversationIDBySessionType(
    const char*, const char* sourceID, int32_t sessionType, const char* projectID)
{
    try {
        return resultText(conversationIdFor(
            senderOrNobody().userID, sessionType, sourceID ? sourceID : "", projectID ? projectID : ""));
    } catch (const CoreError&) {
        return resultText("");
    }
}

VELMORA_CORE_EXPORT const char* CreateTextMessage(const char*, const char* content)
{
    return created(101, "textElem", {{"content", text(content)}});
}
// Arguments that hold JSON go through parsed so that they nest as values, while the message's own
// words go through text. isAtSelf is written as false whoever is mentioned.
VELMORA_CORE_EXPORT const char* CreateTextAtMessage(
    const char*, const char* content, const char* atUserList, const char* atUsersInfo, const char* message)
{
    return created(106, "atTextElem",
        {{"text", text(content)}, {"atUserList", parsed(atUserList)}, {"isAtSelf", false},
            {"atUsersInfo", parsed(atUsersInfo)}, {"quoteMessage", parsed(message)}});
}
VELMORA_CORE_EXPORT const char* CreateAdvancedTextMessage(const char*, const char* content, const char* entities)
{
    return created(117, "advancedTextElem", {{"text", text(content)}, {"messageEntityList", parsed(entities)}});
}
VELMORA_CORE_EXPORT const char* CreateQuoteMessage(const char*, const char* content, const char* message)
{
    return created(114, "quoteElem", {{"text", text(content)}, {"quoteMessage", parsed(message)}});
}
// Uses 114 and quoteElem like CreateQuoteMessage; the added messageEntityList is what sets it
// apart.
VELMORA_CORE_EXPORT const char* CreateAdvancedQuoteMessage(
    const char*, const char* content, const char* message, const char* entities)
{
    return created(114, "quoteElem",
        {{"text", text(content)}, {"quoteMessage", parsed(message)}, {"messageEntityList", parsed(entities)}});
}
VELMORA_CORE_EXPORT const char* CreateImageMessage(const char*, const char* imagePath)
{
    return created(102, "pictureElem", pictureElem(imagePath));
}
// The path is used as given, exactly as in CreateImageMessage; neither resolves it against a base
// folder.
VELMORA_CORE_EXPORT const char* CreateImageMessageFromFullPath(const char*, const char* imagePath)
{
    return created(102, "pictureElem", pictureElem(imagePath));
}
VELMORA_CORE_EXPORT const char* CreateImageMessageByURL(
    const char*, const char* sourcePath, const char* sourcePicture, const char* bigPicture, const char* snapshotPicture)
{
    return created(102, "pictureElem",
        {{"sourcePath", parsed(sourcePath)}, {"sourcePicture", parsed(sourcePicture)},
            {"bigPicture", parsed(bigPicture)}, {"snapshotPicture", parsed(snapshotPicture)}});
}
VELMORA_CORE_EXPORT const char* CreateSoundMessage(const char*, const char* soundPath, int64_t duration)
{
    return created(103, "soundElem", soundElem(soundPath, duration));
}
VELMORA_CORE_EXPORT const char* CreateSoundMessageFromFullPath(const char*, const char* soundPath, int64_t duration)
{
    return created(103, "soundElem", soundElem(soundPath, duration));
}
// The caller's JSON is the whole element, so no id, size or duration is filled in here.
VELMORA_CORE_EXPORT const char* CreateSoundMessageByURL(const char*, const char* element)
{
    return created(103, "soundElem", parsed(element));
}
VELMORA_CORE_EXPORT const char* CreateVideoMessage(
    const char*, const char* videoPath, const char* videoType, int64_t duration, const char* snapshotPath)
{
    return created(104, "videoElem", videoElem(videoPath, videoType, duration, snapshotPath));
}
VELMORA_CORE_EXPORT const char* CreateVideoMessageFromFullPath(
    const char*, const char* videoPath, const char* videoType, int64_t duration, const char* snapshotPath)
{
    return created(104, "videoElem", videoElem(videoPath, videoType, duration, snapshotPath));
}
VELMORA_CORE_EXPORT const char* CreateVideoMessageByURL(const char*, const char* element)
{
    return created(104, "videoElem", parsed(element));
}
VELMORA_CORE_EXPORT const char* CreateFileMessage(const char*, const char* filePath, const char* fileName)
{
    return created(105, "fileElem", fileElem(filePath, fileName));
}
VELMORA_CORE_EXPORT const char* CreateFileMessageFromFullPath(const char*, const char* filePath, const char* fileName)
{
    return created(105, "fileElem", fileElem(filePath, fileName));
}
VELMORA_CORE_EXPORT const char* CreateFileMessageByURL(const char*, const char* element)
{
    return created(105, "fileElem", parsed(element));
}
VELMORA_CORE_EXPORT const char* CreateMergerMessage(
    const char*, const char* messageList, const char* title, const char* summaryList)
{
    return created(107, "mergeElem",
        {{"title", text(title)}, {"abstractList", parsed(summaryList)}, {"multiMessage", parsed(messageList)}});
}
// Builds a new message with the original's content type and ex, then copies its element over.
// Other fields come from createMessage and not from the original. Input that is not a JSON object
// gives empty text.
VELMORA_CORE_EXPORT const char* CreateForwardMessage(const char*, const char* message)
{
    json forwarded = parsed(message);
    if (!forwarded.is_object())
        return resultText("");
    json copy = createMessage(senderOrNobody(), forwarded.value("contentType", 101), "ex", forwarded.value("ex", ""));
    for (const auto& [key, value] : forwarded.items()) {
        // Matches names that end in Elem with something before it: textElem passes, Elem alone
        // does not. The length test must come first, since size() - 4 would wrap around for a
        // shorter key.
        if (key.size() > 4 && key.compare(key.size() - 4, 4, "Elem") == 0)
            copy[key] = value;
    }
    return resultText(copy.dump());
}
// Longitude comes before latitude, and both are doubles, so swapped arguments compile unnoticed.
VELMORA_CORE_EXPORT const char* CreateLocationMessage(
    const char*, const char* description, double longitude, double latitude)
{
    return created(
        109, "locationElem", {{"description", text(description)}, {"longitude", longitude}, {"latitude", latitude}});
}
VELMORA_CORE_EXPORT const char* CreateCustomMessage(
    const char*, const char* data, const char* extension, const char* description)
{
    return created(
        110, "customElem", {{"data", text(data)}, {"extension", text(extension)}, {"description", text(description)}});
}
VELMORA_CORE_EXPORT const char* CreateCardMessage(const char*, const char* card)
{
    return created(108, "cardElem", parsed(card));
}
VELMORA_CORE_EXPORT const char* CreateFaceMessage(const char*, int32_t index, const char* data)
{
    return created(115, "faceElem", {{"index", index}, {"data", text(data)}});
}
