/*
 * Pins how the data records read JSON and write it back. Most checks are table rows run by one
 * parameterised test: a row names a record type through its Reader, gives an input text and states
 * either the exact text written or that reading must fail with JsonReadError. The rows show which
 * members fall back to a default, which stay null and which are required. Plain tests then cover
 * default-built records, the unread list of Jobs, and Note, which needs all its members.
 */
#include "model/account_models.h"
#include "model/assistant_models.h"
#include "model/note.h"
#include "model/organisation_models.h"
#include "model/task_models.h"
#include "model/wallet_models.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Reader = std::function<Json(const Json&)>;

// Reads `json` as R and writes it back.
template <typename R> Reader readAndWrite()
{
    // The record type is fixed here and hidden behind std::function, so rows for different records
    // fit in one table. An error thrown by fromJson passes through to the test.
    return [](const Json& json) { return R::fromJson(json).toJson(); };
}

// One row of the table; its texts are string literals, so the pointers stay valid until the tests
// run.
struct RoundTripCase {
    // Becomes part of the test's name, so it must be unique within its group and made of letters,
    // digits or underscores.
    const char* name;
    Reader read;
    // Must itself be valid JSON, because it is parsed before the record sees it.
    const char* input;
    const char* written; // nullptr: the reading fails
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(RoundTrip, WritesTheKeysInOrderWithDefaultsOrFails)
{
    const RoundTripCase& c = GetParam();
    // A null `written` selects the failure branch. An empty string would not: it would be compared
    // with the output and fail.
    if (c.written)
        EXPECT_EQ(c.read(Json::parse(c.input)).dump(), c.written);
    else
        EXPECT_THROW(c.read(Json::parse(c.input)), JsonReadError);
}

// Two ways of handling absence meet here. The login and profile records write "" or 0 for a
// missing or null member, while UserOneApiModel writes null. Its oneapi_quote_price is stricter:
// it must be present and numeric, but may come as a number or as text, so " 8.25" with its leading
// space gives 8.25, while "12元", true and null fail. Unknown keys such as `extra` are dropped,
// except inside lists that are kept unread, where even the entry "odd" survives.
INSTANTIATE_TEST_SUITE_P(Account, RoundTrip,
    ::testing::Values(RoundTripCase{"LoginEmpty", readAndWrite<LoginResponseModel>(), "{}",
                          R"({"im_token":"","token":"","user_id":0,"code":""})"},
        RoundTripCase{"LoginNullsAndExtraKeys", readAndWrite<LoginResponseModel>(),
            R"({"code":null,"user_id":12,"token":"t","extra":1,"im_token":"i"})",
            R"({"im_token":"i","token":"t","user_id":12,"code":""})"},
        RoundTripCase{"LoginUserIdAsText", readAndWrite<LoginResponseModel>(), R"({"user_id":"12"})", nullptr},
        RoundTripCase{"LoginNotAnObject", readAndWrite<LoginResponseModel>(), "[]", nullptr},
        RoundTripCase{"ProfileWithoutDeptAndPost", readAndWrite<MyUserInfoResponseModel>(),
            R"({"id":3,"nickname":"林晓","dept_id":11,"post_ids":"3,4"})",
            R"({"id":3,"avatar":"","username":"","nickname":"林晓","email":"","mobile":"","sex":0,"remark":"",)"
            R"("dept_id":11,"post_ids":"3,4","dept":"","post":"","open":""})"},
        RoundTripCase{"ProfileSexAsText", readAndWrite<MyUserInfoResponseModel>(), R"({"sex":"1"})", nullptr},
        RoundTripCase{"CreditPriceAsNumber", readAndWrite<UserOneApiModel>(),
            R"({"id":5,"oneapi_quote_price":12.5,"oneapi_quote":500000})",
            R"({"id":5,"key":null,"oneapi_quote":500000,"oneapi_quote_price":12.5,"oneapi_use_quote":null,)"
            R"("oneapi_user_id":null,"token":null})"},
        RoundTripCase{"CreditPriceAsText", readAndWrite<UserOneApiModel>(), R"({"oneapi_quote_price":" 8.25"})",
            R"({"id":null,"key":null,"oneapi_quote":null,"oneapi_quote_price":8.25,"oneapi_use_quote":null,)"
            R"("oneapi_user_id":null,"token":null})"},
        RoundTripCase{"CreditPriceMissing", readAndWrite<UserOneApiModel>(), R"({"id":5})", nullptr},
        RoundTripCase{"CreditPriceNull", readAndWrite<UserOneApiModel>(), R"({"oneapi_quote_price":null})", nullptr},
        RoundTripCase{
            "CreditPriceNotNumeric", readAndWrite<UserOneApiModel>(), R"({"oneapi_quote_price":"12元"})", nullptr},
        RoundTripCase{"CreditPriceTrue", readAndWrite<UserOneApiModel>(), R"({"oneapi_quote_price":true})", nullptr},
        RoundTripCase{"OpenIdsKeptUnread", readAndWrite<OpenIdResponseModel>(),
            R"({"list":[{"id":2001,"contact_user_id":7},"odd"]})",
            R"({"list":[{"id":2001,"contact_user_id":7},"odd"]})"},
        RoundTripCase{"FriendsMissing", readAndWrite<FriendListModel>(), R"({"list":null})", R"({"list":[]})"},
        RoundTripCase{"FriendsNotAList", readAndWrite<FriendListModel>(), R"({"list":{}})", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Page records require the `data` list but let `total` default to 0: {"total":4} fails, while a
// page without a total passes. The records built around `list` are more lenient, as a missing list
// becomes []. Rows inside a page are read as records, so one that is not an object fails the whole
// page, and a null status becomes 0. A total is taken as given and not checked against the rows:
// an empty page with total 4 keeps 4.
INSTANTIATE_TEST_SUITE_P(Work, RoundTrip,
    ::testing::Values(
        RoundTripCase{"TaskRowEmpty", readAndWrite<TaskDatum>(), "{}",
            R"({"create_time":"","creator":"","deleted":0,"description":"","end_time":"","id":"","name":"",)"
            R"("open_id":"","project_id":"","start_time":"","status":0,"update_time":"","updater":"","user_id":"",)"
            R"("user_p":""})"},
        RoundTripCase{"TaskIdAsNumber", readAndWrite<TaskDatum>(), R"({"id":9})", nullptr},
        RoundTripCase{"MemberRowEmpty", readAndWrite<MemberDatum>(), "{}",
            R"({"create_time":"","creator":"","deleted":0,"id":"","name":"","open_id":"","project_id":"",)"
            R"("update_time":"","updater":"","user_id":"","post":"","power":0,"power_id":"","alarm_clock":0,)"
            R"("unread_count":0,"user_p":"","status":0})"},
        RoundTripCase{"TaskPageWithoutTotal", readAndWrite<TaskModal>(),
            R"({"data":[{"id":"t1","status":null,"name":"调研"}]})",
            R"({"data":[{"create_time":"","creator":"","deleted":0,"description":"","end_time":"","id":"t1",)"
            R"("name":"调研","open_id":"","project_id":"","start_time":"","status":0,"update_time":"","updater":"",)"
            R"("user_id":"","user_p":""}],"total":0})"},
        RoundTripCase{
            "MemberPageEmpty", readAndWrite<MemberModal>(), R"({"data":[],"total":4})", R"({"data":[],"total":4})"},
        RoundTripCase{"PageWithoutData", readAndWrite<MemberModal>(), R"({"total":4})", nullptr},
        RoundTripCase{"PageWithANonObjectRow", readAndWrite<TaskModal>(), R"({"data":["t1"]})", nullptr},
        RoundTripCase{"PageTotalAsText", readAndWrite<TaskModal>(), R"({"data":[],"total":"4"})", nullptr},
        RoundTripCase{"AssistantMessage", readAndWrite<ProjectAiModal>(),
            R"({"data":[{"role":"assistant","id":"m1","message":"你好"}],"total":1})",
            R"({"data":[{"create_time":"","deleted":0,"id":"m1","message":"你好","project_id":"","role":"assistant",)"
            R"("update_time":"","user_id":""}],"total":1})"},
        RoundTripCase{"NoticeWithoutStatus", readAndWrite<TaskClockModal>(), R"({"data":[{"id":"n1"}]})",
            R"({"data":[{"user_id":"","id":"n1","status":0,"open_id":"","create_time":"","deleted":0,"time":"",)"
            R"("project_id":"","project_name":"","desc":"","extend":"","update_time":""}],"total":0})"},
        RoundTripCase{"DepartmentsUnread", readAndWrite<DeparMents>(),
            R"({"list":[{"id":1,"pid":null,"name":"研发"}]})", R"({"list":[{"id":1,"pid":null,"name":"研发"}]})"},
        RoundTripCase{"PostsMissing", readAndWrite<JobsModel>(), "{}", R"({"list":[]})"},
        RoundTripCase{"AddedDepartmentWithoutId", readAndWrite<AddDeparMentModel>(), "{}", R"({"id":0})"},
        RoundTripCase{"AddedPost", readAndWrite<AddJobModel>(), R"({"id":31,"name":"新职位"})", R"({"id":31})"},
        RoundTripCase{"AddedPostIdAsText", readAndWrite<AddJobModel>(), R"({"id":"31"})", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// OrderModel fills a missing price with 0 and a missing desc with "", whereas UserLogModel writes
// missing members as null and requires a price. The price may be text, so "0.35" gives 0.35, but
// the text "NaN" is refused although many number parsers accept it. The quota has no such
// allowance: "5" fails.
INSTANTIATE_TEST_SUITE_P(Wallet, RoundTrip,
    ::testing::Values(RoundTripCase{"OrderWithoutDescAndPrice", readAndWrite<OrderModel>(),
                          R"({"ServiceType":"oneapi","ServiceSn":"SN1"})",
                          R"({"ServiceSn":"SN1","ServiceType":"oneapi","price":0,"desc":""})"},
        RoundTripCase{"OrderPriceAsText", readAndWrite<OrderModel>(), R"({"price":"100"})", nullptr},
        RoundTripCase{"LogRowKeepsMissingMembersAbsent", readAndWrite<UserLogModel>(),
            R"({"type":2,"price":"0.35","prompt_tokens":120})",
            R"({"channel":null,"completion_tokens":null,"content":null,"created_at":null,"id":null,)"
            R"("model_name":null,"prompt_tokens":120,"quota":null,"price":0.35,"token_name":null,"type":2,)"
            R"("user_id":null,"username":null})"},
        RoundTripCase{"LogRowWithoutPrice", readAndWrite<UserLogModel>(), R"({"type":1,"content":"充值"})", nullptr},
        RoundTripCase{"LogRowPriceNotNumeric", readAndWrite<UserLogModel>(), R"({"price":"NaN"})", nullptr},
        RoundTripCase{"LogRowQuotaAsText", readAndWrite<UserLogModel>(), R"({"price":1,"quota":"5"})", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks at records built without reading any JSON, which can differ from what reading gives.
TEST(Records, FailureValuesHaveNoMemberSetOrAreEmpty)
{
    // The price is null here, although reading a null price fails, so this value cannot be written
    // out and read back.
    EXPECT_EQ(UserOneApiModel{}.toJson().dump(),
        R"({"id":null,"key":null,"oneapi_quote":null,"oneapi_quote_price":null,"oneapi_use_quote":null,)"
        R"("oneapi_user_id":null,"token":null})");
    // Reading an order without a price gives 0, but a default order has null, which keeps "no
    // order" apart from an order that costs nothing.
    EXPECT_EQ(OrderModel{}.toJson().dump(), R"({"ServiceSn":null,"ServiceType":null,"price":null,"desc":null})");
    EXPECT_EQ(TaskModal{}.toJson().dump(), R"({"data":[],"total":0})");
    EXPECT_EQ(OpenIdResponseModel{}.toJson().dump(), R"({"list":[]})");
    // A default-built Json is null, so the list must be given an empty array for callers to loop
    // over it without a special case.
    EXPECT_EQ(Jobs{}.list, Json::array());
}

TEST(Records, JobsKeepsTheListUnchanged)
{
    // The row's keys belong to no record checked here; the list must come back equal, with nothing
    // dropped or filled in.
    const Json list = Json::parse(R"([{"id":7,"avatar":"","nickname":"周航","mobile":"139"}])");
    EXPECT_EQ(Jobs::fromJson(Json{{"list", list}}).list, list);
    // A missing list is an empty one, but a list of another type, as on the next line, is an
    // error.
    EXPECT_EQ(Jobs::fromJson(Json::object()).list, Json::array());
    EXPECT_THROW(Jobs::fromJson(Json{{"list", "x"}}), JsonReadError);
}

TEST(Note, IsMadeFromThreeTextsAndCopyKeepsTheId)
{
    // The unknown key `extra` is ignored, while the three texts are taken as they are.
    const Note note = Note::fromJson(Json::parse(R"({"id":"n1","title":"周会","content":"# 议题","extra":2})"));
    EXPECT_EQ(note, (Note{QStringLiteral("n1"), QStringLiteral("周会"), QStringLiteral("# 议题")}));
    // An empty content replaces the old one; it does not mean "leave unchanged". The id has no
    // parameter and is carried over.
    EXPECT_EQ(note.copyWith(QStringLiteral("月会"), QString()),
        (Note{QStringLiteral("n1"), QStringLiteral("月会"), QString()}));

    // Unlike the records above, Note has no defaults: a number as id, a missing id, a null title
    // and a value that is not an object all fail. The input is added to the message, since the
    // loop shares one assertion.
    for (const char* bad : {R"({"id":1,"title":"","content":""})", R"({"title":"","content":""})",
             R"({"id":"n1","title":null,"content":""})", R"("n1")"})
        EXPECT_THROW(Note::fromJson(Json::parse(bad)), JsonReadError) << bad;
}

} // namespace
