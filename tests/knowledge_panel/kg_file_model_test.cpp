// The record readings of the knowledge panels: size texts, layers by level, readiness, the usage
// text and the extension of a waiting file.
#include "components/file_write/chat/components/kg_com/kg_com_header.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "utils/log/log_mask.h"

#include <gtest/gtest.h>

namespace {

// Checks the plain functions behind the knowledge panels by calling them directly with small JSON
// values, without a panel or a server. Most of the cases sit on the borders: missing, null, empty
// or wrongly typed values, and the number at which a format changes. The last test passes one body
// through the log masking under different request paths.
TEST(KgFileModel, SizeTexts)
{
    // Up to 9999 the number is written out; from 10000 it is divided by 10000. Needless zeros are
    // dropped but one decimal stays: 15250 gives 1.525 and 20000 gives 2.0. Digits in a string are
    // read as a number, while empty and null give no text.
    const struct {
        Json size;
        const char* text;
    } sizes[] = {{512, "512 token"}, {9999, "9999 token"}, {10000, "1.0万 token"}, {12345, "1.2345万 token"},
        {15250, "1.525万 token"}, {20000, "2.0万 token"}, {"", ""}, {Json(), ""}, {"20000", "2.0万 token"}};
    for (const auto& size : sizes)
        EXPECT_EQ(kg_file::sizeText(size.size), QString::fromUtf8(size.text)) << size.size.dump();
}

TEST(KgFileModel, LayersReadinessAndEntries)
{
    EXPECT_EQ(kg_file::layerOfLevel(1), 0);
    EXPECT_EQ(kg_file::layerOfLevel(3), 2);
    EXPECT_EQ(kg_file::layerOfLevel(0), 3);
    // Only the integers 0 to 3 name a layer. The string "1" and the fraction 1.5 are refused, not
    // converted.
    for (const Json& level : {Json(4), Json(-1), Json("1"), Json(), Json(1.5)})
        EXPECT_EQ(kg_file::layerOfLevel(level), -1) << level.dump();

    // A status that is missing or null counts as ready; an empty string does not.
    const struct {
        Json record;
        bool ready;
    } records[] = {{Json::object(), true}, {{{"status", "success"}}, true}, {{{"status", nullptr}}, true},
        {{{"status", "start"}}, false}, {{{"status", "failed"}}, false}, {{{"status", ""}}, false}};
    for (const auto& c : records)
        EXPECT_EQ(kg_file::isReady(c.record), c.ready) << c.record.dump();

    const Json record = kg_file::recordOfEntry({{"status", "start"}, {"data", {{"id", 7}, {"keep", true}}}});
    // The status is added after the record's own fields, and the unknown field "keep" survives. An
    // entry without data gives null instead of a record holding only a status.
    EXPECT_EQ(record.dump(), R"({"id":7,"keep":true,"status":"start"})");
    EXPECT_TRUE(kg_file::recordOfEntry({{"status", "start"}}).is_null());
    EXPECT_EQ(kg_file::idText(7), QStringLiteral("7"));
    EXPECT_EQ(kg_file::idText("a7"), QStringLiteral("a7"));
}

TEST(KgFileModel, UsageTextAndPendingExtension)
{
    EXPECT_EQ(KgComHeader::usageText(5, 8), QStringLiteral("62.5%已使用知识库容量"));
    EXPECT_EQ(KgComHeader::usageText(3, 8), QStringLiteral("37.5%已使用知识库容量"));
    // The share is not capped at 100, and a whole number still shows one decimal.
    EXPECT_EQ(KgComHeader::usageText(150, 100), QStringLiteral("150.0%已使用知识库容量"));
    // Only the part after the last dot counts, with its case kept. A name without a dot is
    // returned whole.
    EXPECT_EQ(KgMultiFileCard::extOfName(QStringLiteral("report.final.PDF")), QStringLiteral("PDF"));
    EXPECT_EQ(KgMultiFileCard::extOfName(QStringLiteral("README")), QStringLiteral("README"));
}

TEST(KgFileModel, KnowledgeTextsAndTheGrantStayOutOfTheLog)
{
    const Json body{{"expert_kg_id", "4"}, {"content", "机密正文"}, {"power_uuid", "grant-1"}};
    for (const char* path : {"/im-p/api/v1/project/pkg/list_obj", "/im-p/api/v1/expert/kg/update",
             "/im-p/api/v1/outline_expert/kg/obj", "/im-p/api/v1/project/pkg/update_name"}) {
        // Which fields are masked depends on the path, so the same body is tried under each one.
        const QString logged = log_mask::jsonText(body, log_mask::extraKeysForPath(QString::fromLatin1(path)));
        EXPECT_FALSE(logged.contains(QStringLiteral("机密正文"))) << path;
        EXPECT_FALSE(logged.contains(QStringLiteral("grant-1"))) << path;
    }
    // Other answers keep their texts.
    EXPECT_TRUE(log_mask::jsonText(body, log_mask::extraKeysForPath(QStringLiteral("/im-p/api/v1/project/p/history")))
                    .contains(QStringLiteral("机密正文")));
}

} // namespace
