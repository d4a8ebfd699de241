/*
 * Checks that text bound for the log loses its secrets but stays useful. The table feeds one input
 * per case to log_mask::text() and searches the result for fragments that must be gone and for
 * others that must remain; the second list keeps a mask that blanks everything from passing. The
 * tests after it cover header lists and the limits on length and nesting depth.
 */
#include "utils/json_fields.h"
#include "utils/log/log_mask.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* input; // JSON text, or any text for log_mask::text
    std::vector<const char*> hidden; // never in the output
    std::vector<const char*> shown; // in the output
};

class LogMaskTable : public ::testing::TestWithParam<MaskCase> { };

TEST_P(LogMaskTable, SecretsAndPersonalDataNeverReachTheLog)
{
    const MaskCase& c = GetParam();
    const QString logged = log_mask::text(QByteArray(c.input));
    // A plain substring search, so a fragment is enough: "alice@" catches the full address as well
    // as one cut short after the @.
    for (const char* secret : c.hidden)
        EXPECT_FALSE(logged.contains(QString::fromUtf8(secret))) << secret << " in " << logged.toStdString();
    for (const char* kept : c.shown)
        EXPECT_TRUE(logged.contains(QString::fromUtf8(kept))) << kept << " not in " << logged.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, LogMaskTable,
    ::testing::Values(MaskCase{"Credentials",
                          R"({"token":"t-1","im_token":"t-2","chatToken":"t-3","password":"p-1","new_password":"p-2",
               "access_token":"a-1","refresh_token":"r-1","client_secret":"s-1","api_key":"k-1",
               "X-Amz-Security-Token":"st-1","x-amz-signature":"sig-1","user":"bob"})",
                          {"t-1", "t-2", "t-3", "p-1", "p-2", "a-1", "r-1", "s-1", "k-1", "st-1", "sig-1"},
                          {R"("token":"***")", R"("api_key":"***")", R"("user":"bob")"}},
        MaskCase{"Grants", R"({"power_uuid":"g-1","kg_uuid":"g-2","kg_project_uuid":"g-3","projectId":"101"})",
            {"g-1", "g-2", "g-3"}, {R"("kg_uuid":"***")", R"("projectId":"101")"}},
        MaskCase{"PersonalFieldsKeepTheirLastFourCharacters",
            R"({"data":{"phoneNumber":"13812345678","email":"alice@example.com","account":"13900001111","nickname":"甲"}})",
            {"13812345678", "alice@", "13900001111"},
            {R"("phoneNumber":"***5678")", R"("email":"***.com")", R"("account":"***1111")", "甲"}},
        MaskCase{"PersonalValuesUnderAnyName",
            R"({"list":[{"remark":"call 13712345678 or bob@mail.cn"}],"id":"2026991234567890"})",
            {"13712345678", "bob@mail"}, {"call ***5678 or ***l.cn", "2026991234567890"}},
        MaskCase{"TextPairsAndXml",
            "token=abc123&user=bob&phone=13612345678\n<Error><SignatureProvided>sig-9</SignatureProvided>"
            "<AWSAccessKeyId>AK</AWSAccessKeyId></Error>",
            {"abc123", "13612345678", "sig-9"}, {"token=***", "user=bob", "phone=***5678", "<Error>"}},
        MaskCase{"ForgedLogLinesStayOnOneLine", "ok\n[1-1-2026 | 0:0] forged\r\x1b[31m", {"\n", "\r", "\x1b"},
            {R"(ok\n[1-1-2026 | 0:0] forged\r\u001b[31m)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogMask, HeadersMaskCredentialsAndCookies)
{
    // X-Note is not a secret, so its value stays, but its line break must be escaped. In the raw
    // string below, \n is therefore two characters.
    const QString logged = log_mask::headers({{"Authorization", "Bearer a"}, {"Set-Cookie", "sid=b"},
        {"X-Amz-Security-Token", "c"}, {"open-id", "oid"}, {"X-Note", "line\nforged"}});
    EXPECT_EQ(logged,
        QStringLiteral(
            R"({Authorization: ***, Set-Cookie: ***, X-Amz-Security-Token: ***, open-id: ***, X-Note: line\nforged})"));
}

TEST(LogMask, LongBodiesAreCutAndDeepOnesBounded)
{
    const QByteArray huge(5'000'000, 'x');
    const QString logged = log_mask::text(huge);
    // The 40 spare characters leave room for the closing notice, which takes 15 here and tells the
    // length before the cut.
    EXPECT_LT(logged.size(), log_mask::kMaxLoggedChars + 40);
    EXPECT_TRUE(logged.endsWith(QStringLiteral("…(共 5000000 字节)")));

    // The bulk sits in one string inside an array, so the limit has to hold for nested values as
    // well as for plain text.
    const QString json = log_mask::jsonText(Json{{"items", Json::array({std::string(10'000, 'y')})}});
    EXPECT_LT(json.size(), log_mask::kMaxLoggedChars + 40);

    // A value built deeper than any parsed answer can be: masked without recursing into all of it.
    Json deep = Json{{"password", "p"}};
    // Each turn wraps the value in one more array, which leaves the password under 100,000 levels.
    // Moving keeps a turn cheap; a copy would walk through all the levels built so far.
    for (int i = 0; i < 100'000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const Json masked = log_mask::json(deep);
    // Printing descends level by level, so it is done on the bounded result and not on the deep
    // value.
    const std::string printed = masked.dump();
    EXPECT_LT(printed.size(), 1000u);
    // The mark stands where the nesting was cut off.
    EXPECT_NE(printed.find("…"), std::string::npos);
}

} // namespace
