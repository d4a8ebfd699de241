/*
 * Pins the JSON form of the element records a message can carry, one small record at a time. Two
 * tables drive most of the rows: one encodes records made from an empty object and compares the
 * exact text, the other decodes bad input and compares the path of the error. Both hold function
 * pointers to template instances, so one test body serves many record types. The separate tests
 * cover what a table row cannot show, such as absent against empty lists and integers widened to
 * reals.
 */
#include "models/media_elements.h"
#include "models/message_elements.h"
#include "record_json.h"

#include <gtest/gtest.h>

namespace {

// encodeEmpty carries the record type as a plain function pointer, and record is just its name for
// failure messages.
struct EmptyCase {
    const char* record;
    Json (*encodeEmpty)();
    const char* expected;
};

// Gives the type-dependent step a signature without the type in it, so that each instance fits the
// pointer in EmptyCase.
template <class Record> Json encodeEmpty()
{
    return reencode<Record>(Json::object());
}

class ElementFromEmptyObject : public ::testing::TestWithParam<EmptyCase> { };

TEST_P(ElementFromEmptyObject, WritesEveryKeyInOrderAsNull)
{
    const EmptyCase& c = GetParam();
    // Comparing the dumped text checks the key order, the nulls and the spelling of numbers in one
    // go.
    EXPECT_EQ(c.encodeEmpty().dump(), c.expected) << c.record;
}

// Two rows differ from the plain nulls. GroupHasReadInfo writes its counts as 0, and PictureElem
// writes sourcePath alone because absent renditions get no key. Adding, renaming or reordering a
// key in a record's toJson means changing its row here.
INSTANTIATE_TEST_SUITE_P(Table, ElementFromEmptyObject,
    ::testing::Values(EmptyCase{"TextElem", encodeEmpty<TextElem>, R"({"content":null})"},
        EmptyCase{"AdvancedTextElem", encodeEmpty<AdvancedTextElem>, R"({"text":null,"messageEntityList":null})"},
        EmptyCase{"MessageEntity", encodeEmpty<MessageEntity>,
            R"({"type":null,"offset":null,"length":null,"url":null,"ex":null})"},
        EmptyCase{"AtUserInfo", encodeEmpty<AtUserInfo>, R"({"atUserID":null,"groupNickname":null})"},
        EmptyCase{"CardElem", encodeEmpty<CardElem>, R"({"userID":null,"nickname":null,"faceURL":null,"ex":null})"},
        EmptyCase{"GroupHasReadInfo", encodeEmpty<GroupHasReadInfo>, R"({"hasReadCount":0,"unreadCount":0})"},
        EmptyCase{"AttachedInfoElem", encodeEmpty<AttachedInfoElem>,
            R"({"groupHasReadInfo":null,"isPrivateChat":null,"hasReadTime":null,"burnDuration":null,)"
            R"("notSenderNotificationPush":null})"},
        EmptyCase{"FaceElem", encodeEmpty<FaceElem>, R"({"index":null,"data":null})"},
        EmptyCase{"NotificationElem", encodeEmpty<NotificationElem>, R"({"detail":null,"defaultTips":null})"},
        EmptyCase{"CustomElem", encodeEmpty<CustomElem>, R"({"data":null,"extension":null,"description":null})"},
        EmptyCase{"TypingElem", encodeEmpty<TypingElem>, R"({"msgTips":null})"},
        EmptyCase{
            "LocationElem", encodeEmpty<LocationElem>, R"({"description":null,"longitude":null,"latitude":null})"},
        EmptyCase{"FileElem", encodeEmpty<FileElem>,
            R"({"filePath":null,"uuid":null,"sourceUrl":null,"fileName":null,"fileSize":null})"},
        EmptyCase{"VideoElem", encodeEmpty<VideoElem>,
            R"({"videoPath":null,"videoUUID":null,"videoUrl":null,"videoType":null,"videoSize":null,"duration":null,)"
            R"("snapshotPath":null,"snapshotUUID":null,"snapshotSize":null,"snapshotUrl":null,"snapshotWidth":null,)"
            R"("snapshotHeight":null})"},
        EmptyCase{"SoundElem", encodeEmpty<SoundElem>,
            R"({"uuid":null,"soundPath":null,"sourceUrl":null,"dataSize":null,"duration":null})"},
        EmptyCase{"PictureInfo", encodeEmpty<PictureInfo>,
            R"({"uuid":null,"type":null,"size":null,"width":null,"height":null,"url":null})"},
        EmptyCase{"PictureElem", encodeEmpty<PictureElem>, R"({"sourcePath":null})"}));

TEST(PictureElem, WritesOnlyTheRenditionsItHas)
{
    const PictureElem onlyPath = PictureElem::fromJson(json(R"({"sourcePath": "/tmp/a.png"})"));
    // None of the three renditions may come into being as an empty record when its key is missing.
    EXPECT_FALSE(onlyPath.sourcePicture || onlyPath.bigPicture || onlyPath.snapshotPicture);
    EXPECT_EQ(onlyPath.toJson().dump(), R"({"sourcePath":"/tmp/a.png"})");

    // sourcePath is null here and yet its key is written, while the two missing renditions leave
    // none. Absence is thus encoded in two ways within one element.
    const Json big = json(R"({"sourcePath": null, "bigPicture": {"url": "https://x/b.png", "width": 800}})");
    const PictureElem withBig = PictureElem::fromJson(big);
    // Asserted rather than expected, because the next line reads through the optional.
    ASSERT_TRUE(withBig.bigPicture);
    EXPECT_EQ(withBig.bigPicture->width, 800);
    EXPECT_EQ(keysOf(withBig.toJson()), (std::vector<std::string>{"sourcePath", "bigPicture"}));
}

TEST(GroupHasReadInfo, CountsDefaultToZeroInsideTheAttachedInfo)
{
    // An empty object still counts as a present record and gets zero counts. Without the key,
    // groupHasReadInfo itself stays absent and is written as null, as the table above shows.
    const AttachedInfoElem info = AttachedInfoElem::fromJson(json(R"({"groupHasReadInfo": {}})"));
    ASSERT_TRUE(info.groupHasReadInfo);
    EXPECT_EQ(info.groupHasReadInfo->hasReadCount, 0);
    EXPECT_EQ(info.groupHasReadInfo->unreadCount, 0);
    EXPECT_EQ(info.toJson()["groupHasReadInfo"].dump(), R"({"hasReadCount":0,"unreadCount":0})");
}

TEST(LocationElem, ReadsIntegerCoordinatesAsReals)
{
    // 120 is spelled as an integer and comes back as 120.0, so decoding and encoding this element
    // can change its text though not its value.
    const LocationElem place = LocationElem::fromJson(json(R"({"longitude": 120, "latitude": 30.5})"));
    EXPECT_EQ(place.longitude, 120.0);
    EXPECT_EQ(place.latitude, 30.5);
    EXPECT_EQ(place.toJson().dump(), R"({"description":null,"longitude":120.0,"latitude":30.5})");
}

TEST(AdvancedTextElem, KeepsAnAbsentEntityListAbsent)
{
    // An explicit null is read like a missing key: no list at all, written as null again.
    const AdvancedTextElem text = AdvancedTextElem::fromJson(json(R"({"text": "t", "messageEntityList": null})"));
    EXPECT_EQ(text.text, QStringLiteral("t"));
    EXPECT_FALSE(text.messageEntityList);
    EXPECT_TRUE(text.toJson()["messageEntityList"].is_null());

    // An empty array is a present list of no entities and must come back as [], not as null; the
    // two states stay distinct in both directions.
    const AdvancedTextElem empty = AdvancedTextElem::fromJson(json(R"({"messageEntityList": []})"));
    ASSERT_TRUE(empty.messageEntityList);
    EXPECT_TRUE(empty.messageEntityList->isEmpty());
    EXPECT_EQ(empty.toJson()["messageEntityList"].dump(), "[]");
}

// decode is an instance of failurePath, which yields the path of the reading error, or "no error"
// when the input is accepted. path is the exact string expected from it.
struct FailureCase {
    const char* record;
    std::string (*decode)(const Json&);
    const char* input;
    const char* path;
};

class ElementWrongTypes : public ::testing::TestWithParam<FailureCase> { };

TEST_P(ElementWrongTypes, FailTheWholeReadingNamingTheKey)
{
    const FailureCase& c = GetParam();
    EXPECT_EQ(c.decode(json(c.input)), c.path) << c.record << " " << c.input;
}

// Paths grow with the nesting. In [{}, 3] the empty entity is valid, so the 3 is named as
// messageEntityList[1]; a text offset inside the first entity gives messageEntityList[0].offset.
// Durations are integers, so 3.0 fails for a video, while the sound row with 3 shows the accepted
// form.
INSTANTIATE_TEST_SUITE_P(Table, ElementWrongTypes,
    ::testing::Values(FailureCase{"FileElem", failurePath<FileElem>, R"({"fileSize": 1024.5})", "fileSize"},
        FailureCase{"FileElem", failurePath<FileElem>, R"({"fileName": 5})", "fileName"},
        FailureCase{"LocationElem", failurePath<LocationElem>, R"({"longitude": "120"})", "longitude"},
        FailureCase{
            "AdvancedTextElem", failurePath<AdvancedTextElem>, R"({"messageEntityList": {}})", "messageEntityList"},
        FailureCase{"AdvancedTextElem", failurePath<AdvancedTextElem>, R"({"messageEntityList": [{}, 3]})",
            "messageEntityList[1]"},
        FailureCase{"AdvancedTextElem", failurePath<AdvancedTextElem>, R"({"messageEntityList": [{"offset": "4"}]})",
            "messageEntityList[0].offset"},
        FailureCase{"AttachedInfoElem", failurePath<AttachedInfoElem>, R"({"isPrivateChat": 0})", "isPrivateChat"},
        FailureCase{
            "AttachedInfoElem", failurePath<AttachedInfoElem>, R"({"groupHasReadInfo": []})", "groupHasReadInfo"},
        FailureCase{"AttachedInfoElem", failurePath<AttachedInfoElem>, R"({"groupHasReadInfo": {"unreadCount": 1.5}})",
            "groupHasReadInfo.unreadCount"},
        FailureCase{"PictureElem", failurePath<PictureElem>, R"({"snapshotPicture": "x"})", "snapshotPicture"},
        FailureCase{
            "PictureElem", failurePath<PictureElem>, R"({"sourcePicture": {"width": "1"}})", "sourcePicture.width"},
        FailureCase{"FaceElem", failurePath<FaceElem>, R"({"index": "1"})", "index"},
        FailureCase{"VideoElem", failurePath<VideoElem>, R"({"duration": 3.0})", "duration"},
        FailureCase{"SoundElem", failurePath<SoundElem>, R"({"duration": 3})", "no error"},
        FailureCase{"TypingElem", failurePath<TypingElem>, R"({"msgTips": true})", "msgTips"}));

} // namespace
