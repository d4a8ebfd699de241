// The project and workspace records: key lists and order, defaults, nulls, round trips and
// decoding errors.
#include "components/chat_engine/chat_item_model.h"
#include "components/chat_engine/p_material_modal.h"
#include "model/minio_pre_model.h"
#include "model/project/ai_msg_list_modal.h"
#include "model/project/models.h"
#include "model/project/org_users_list_modal.h"
#include "model/project/project_info_modal.h"
#include "model/project/project_kg_model.h"
#include "model/project/project_modal.h"
#include "model/project/report_task_model.h"
#include "model/project/session_item_model.h"
#include "utils/json_read.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the keys in the order in which the object yields them. Comparing the result with a
// vector therefore checks three things at once: no key is missing, none is added, and the order is
// right.
std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.push_back(it.key());
    return out;
}

// A record read from nothing still writes all of its keys, so a reader of the output never has to
// deal with an absent one.
TEST(ProjectRecords, ProjectInfoFromAnEmptyObjectWritesItsTwentyFiveKeysInOrder)
{
    const Json json = ProjectInfoModal::fromJson(Json::object()).toJson();
    EXPECT_EQ(keys(json),
        (std::vector<std::string>{"association_knowledge", "is_creator", "expert", "expert_id", "create_time",
            "creator", "deleted", "description", "end_time", "delay_end_time", "group", "id", "level", "name",
            "open_id", "path", "pid", "result", "status", "update_time", "updater", "user_id", "p_prompt", "source",
            "auto_filter"}));
    // The free-form expert defaults to an empty object and not to null.
    EXPECT_EQ(json.at("expert"), Json::object());
    // Comparing the dumped text covers order, values and types together. The nested group is
    // written with all nine keys although the input had no group.
    EXPECT_EQ(json.at("group").dump(),
        R"({"create_time":"","creator":"","deleted":0,"group_id":"","id":"","open_id":"","ProjectInfo_id":"",)"
        R"("update_time":"","updater":""})");
    // For this record reading an empty object and default construction agree. ChatItemModel below
    // differs in that point.
    EXPECT_EQ(ProjectInfoModal::fromJson(Json::object()), ProjectInfoModal{});
}

TEST(ProjectRecords, ProjectInfoKeepsEveryValueItReads)
{
    // All twenty-five keys are present, most with a value other than the default, so a field that
    // is read but not written, or swapped with another, shows up. The group has only three of its
    // nine keys.
    const Json input = Json::parse(R"({"association_knowledge":1,"is_creator":1,"expert":{"name":"法务专家"},
        "expert_id":"e9","create_time":"2025-01-02 08:00:00","creator":"林晓","deleted":0,"description":"说明",
        "end_time":"2025-03-05","delay_end_time":"","group":{"group_id":"g1","ProjectInfo_id":"3106","deleted":1},
        "id":"3106","level":2,"name":"园区","open_id":"o","path":"p","pid":"0","result":"r","status":1,
        "update_time":"u","updater":"w","user_id":"7","p_prompt":"提示","source":3,"auto_filter":1})");
    const ProjectInfoModal info = ProjectInfoModal::fromJson(input);
    EXPECT_EQ(info.group.group_id, "g1");
    EXPECT_EQ(info.group.ProjectInfo_id, "3106");
    EXPECT_EQ(info.expert.at("name"), "法务专家");
    Json expected = input;
    // The written group has the six keys that the input lacks, filled with defaults, so the
    // expected group must be completed the same way before the whole objects can be compared.
    expected["group"] = ProjectGroupInfo::fromJson(input.at("group")).toJson();
    EXPECT_EQ(info.toJson(), expected);
    // The round trip is also checked on the records, which covers reading back the completed
    // group.
    EXPECT_EQ(ProjectInfoModal::fromJson(info.toJson()), info);
}

TEST(ProjectRecords, NullsReadAsMissingKeysAndExtraKeysAreDropped)
{
    // A null total reads as 0. The data array is different: the decoding errors below include a
    // page whose data is missing or null.
    const ProjectModal page = ProjectModal::fromJson(Json::parse(R"({"data":[],"total":null})"));
    EXPECT_TRUE(page.data.isEmpty());
    EXPECT_EQ(page.total, 0);

    // Sixteen keys go in: the fifteen the record knows, one of them null, and one it does not
    // know.
    const Json row = Json::parse(R"({"creator":"林晓","description":"d","end_time":"e","delay_end_time":"",
        "id":"3106","level":1,"name":null,"open_id":"o","pid":"","status":1,"user_id":"7","is_creator":1,
        "is_top":0,"user_name":"周航","progress":"p","extra":"dropped"})");
    const Json written = ProjectDatum::fromJson(row).toJson();
    Json expected = row;
    // The two expected differences: the unknown key disappears, and the null name is written as an
    // empty text and not as null.
    expected.erase("extra");
    expected["name"] = "";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(keys(written).size(), 15u);

    // Missing lists become empty ones and are still written, so all five keys appear for an input
    // with an id alone.
    const AiMsgListModal notices = AiMsgListModal::fromJson(Json{{"id", "3106"}});
    EXPECT_TRUE(notices.clocks.isEmpty());
    EXPECT_TRUE(notices.histories.isEmpty());
    EXPECT_EQ(keys(notices.toJson()), (std::vector<std::string>{"clocks", "histories", "id", "name", "user_id"}));
}

// Unlike the other records, this one keeps absent apart from empty: a missing key is written as
// null, not as "" or 0.
TEST(ProjectRecords, KnowledgeEntryFieldsStayNull)
{
    const Json json = ProjectKgModel::fromJson(Json::object()).toJson();
    EXPECT_EQ(keys(json),
        (std::vector<std::string>{"content", "create_time", "creator", "deleted", "id", "open_id", "project_id", "type",
            "update_time", "updater"}));
    // Iterating over a JSON object yields its values, so this covers all ten fields.
    for (const auto& value : json)
        EXPECT_TRUE(value.is_null());
    const Json full{{"content", "c"}, {"deleted", 0}, {"id", "k1"}};
    // An optional without a value does not equal 0, so this also shows that a given 0 is kept as a
    // value and not read as missing.
    EXPECT_EQ(ProjectKgModel::fromJson(full).deleted, 0);
    EXPECT_EQ(ProjectKgModel::fromJson(full).toJson().at("id"), "k1");
}

TEST(ReportOutline, AThreeLevelTreeRoundTripsWithoutPosition)
{
    // Five nodes on three levels. Positions appear on the root and on 1.1.1, once as numbers and
    // once as an object, so their elements are free in form. Leaves come both with children set to
    // null and without the key, and both must read as having no children.
    const Json tree = Json::parse(R"({"id":"1","question":"第一章","position":[3,4],"records":[{"r":1}],"sort":1,
        "source":"ai","children":[
          {"id":"1.1","question":"第一节","pcode":"1","children":[
            {"id":"1.1.1","question":"要点一","position":[{"x":1}]},
            {"id":"1.1.2","question":"要点二","children":null}]},
          {"id":"1.2","question":"第二节"}]})");
    const ReportTaskModel root = ReportTaskModel::fromJson(tree);
    EXPECT_EQ(root.position, Json::parse("[3,4]"));
    // These two must be ASSERT, because the lines after them index into the lists and would reach
    // past the end of shorter ones.
    ASSERT_EQ(root.children.size(), 2);
    ASSERT_EQ(root.children[0].children.size(), 2);
    EXPECT_EQ(root.children[0].children[1].question, "要点二");
    // expanded and checked are absent from the input and from the keys written below; reading
    // leaves them at true and false.
    EXPECT_TRUE(root.expanded);
    EXPECT_FALSE(root.children[0].children[0].checked);

    const Json written = root.toJson();
    EXPECT_EQ(keys(written),
        (std::vector<std::string>{"answer", "records", "auto", "code", "create_time", "creator", "deleted", "id",
            "open_id", "pcode", "project_id", "prompt", "question", "report_id", "sort", "source", "status", "step",
            "update_time", "updater", "user_id", "children"}));
    // The key list above covers the root alone. Searching the whole text also covers nested nodes
    // such as 1.1.1, which was read with a position.
    EXPECT_EQ(written.dump().find("position"), std::string::npos);
    // Collects the ids depth first, a parent before its children, so one flat list shows both
    // nesting and sibling order.
    const auto ids = [](const Json& node) {
        std::vector<std::string> out;
        // The walk is a std::function captured by reference because a lambda declared with auto
        // cannot call itself by name.
        std::function<void(const Json&)> walk = [&](const Json& n) {
            out.push_back(n.at("id").get<std::string>());
            // at throws on a missing key, so the walk also requires that leaves write a children
            // key.
            for (const Json& child : n.at("children"))
                walk(child);
        };
        walk(node);
        return out;
    };
    EXPECT_EQ(ids(written), (std::vector<std::string>{"1", "1.1", "1.1.1", "1.1.2", "1.2"}));
    EXPECT_EQ(written.at("records"), Json::parse(R"([{"r":1}])"));

    // Decoding what was written gives the same tree, positions aside.
    ReportTaskModel withoutPositions = root;
    // The root and 1.1.1 are the two nodes that had a position. Clearing both is needed for
    // equality, since the written text no longer has them.
    withoutPositions.position = Json::array();
    withoutPositions.children[0].children[0].position = Json::array();
    EXPECT_EQ(ReportTaskModel::fromJson(written), withoutPositions);
}

TEST(WorkspaceRecords, DefaultsOfMessagesModelsSessionsAndUsage)
{
    // Reading and constructing have different defaults here: path and pid are "" when the keys are
    // missing, but "0" in a newly constructed message. Using one set for both would break one of
    // these checks.
    const ChatItemModel read = ChatItemModel::fromJson(Json::object());
    EXPECT_EQ(read.path, "");
    EXPECT_EQ(read.pid, "");
    EXPECT_EQ(ChatItemModel{}.path, "0");
    EXPECT_EQ(ChatItemModel{}.pid, "0");
    EXPECT_EQ(keys(read.toJson()),
        (std::vector<std::string>{"id", "answer_type", "role", "content", "think", "ex", "path", "edit", "pid",
            "level_ids", "expert_ids", "expert_info", "expert_msgs"}));

    const Model model = Model::fromJson(Json{{"value", "deepseek-r1"}});
    // Only value is given. The three switches default to 1, so a model counts as visible unless
    // the server says otherwise.
    EXPECT_EQ(model.toJson().dump(),
        R"({"value":"deepseek-r1","label":"","content":"","visible":1,"reasoning":1,"instructions":1})");
    // An explicit 0 must survive and not be taken for a missing key, whose default would be 1.
    EXPECT_EQ(Model::fromJson(Json{{"visible", 0}}).visible, 0);

    const SessionItemModel session = SessionItemModel::fromJson(Json{{"id", "88"}, {"collect", 2}});
    EXPECT_EQ(keys(session.toJson()),
        (std::vector<std::string>{
            "id", "prompt", "name", "create_time", "collect", "project_p_model", "project_p_model_id"}));
    EXPECT_EQ(session.collect, 2);

    // The whole number 12 is accepted for percent and written as 12.0, as the field is a
    // floating-point one. The other figures stay integers.
    const PMaterialModal usage = PMaterialModal::fromJson(Json{{"percent", 12}, {"active_num", 9}});
    EXPECT_EQ(usage.toJson().dump(), R"({"num":0,"total":0,"percent":12.0,"chat_total":0,"active_num":9})");
    EXPECT_EQ(PMaterialModal::fromJson(Json::object()), PMaterialModal{});
}

// The list records hand each element to the element's own reading, so the second message, without
// content, is valid and takes the defaults.
TEST(WorkspaceRecords, ListsReadEveryElementInOrder)
{
    const Json list = Json::parse(R"({"data":[{"id":"a","content":{"content":"你好"}},{"id":"b","edit":true}]})");
    const ChatItemListModel messages = ChatItemListModel::fromJson(list);
    ASSERT_EQ(messages.data.size(), 2);
    EXPECT_EQ(messages.data[0].content.at("content"), "你好");
    EXPECT_TRUE(messages.data[1].edit);
    EXPECT_EQ(ChatItemListModel::fromJson(messages.toJson()), messages);
    EXPECT_EQ(SessionListModel::fromJson(Json{{"data", Json::array({Json{{"name", "s"}}})}}).data[0].name, "s");
    // An empty data array is a valid list. A missing one is an error, as the cases of
    // DecodingError show.
    EXPECT_EQ(Models::fromJson(Json{{"data", Json::array()}}).data.size(), 0);
}

TEST(WorkspaceRecords, NullsReadAsTheReadingDefaults)
{
    // Null and 0 are kept apart: a null visible falls back to 1, while the 0 of reasoning stays 0.
    const Model model = Model::fromJson(Json::parse(R"({"visible":null,"reasoning":0,"instructions":null})"));
    EXPECT_EQ(model.visible, 1);
    EXPECT_EQ(model.reasoning, 0);
    EXPECT_EQ(model.instructions, 1);
    const ChatItemModel message = ChatItemModel::fromJson(Json::parse(R"({"path":null,"content":null,"edit":null})"));
    // The null path gives "", the default of reading, and not the "0" of a constructed message.
    EXPECT_EQ(message.path, "");
    EXPECT_EQ(message.content, Json::object());
    EXPECT_FALSE(message.edit);
    // A null nested object counts as missing and gives the default group. A group of any other
    // wrong type is an error.
    EXPECT_EQ(ProjectInfoModal::fromJson(Json::parse(R"({"group":null,"expert":null})")), ProjectInfoModal{});
    const ProjectKgModel entry = ProjectKgModel::fromJson(Json::parse(R"({"deleted":null,"id":"k1"})"));
    // For the optional field null means no value, not 0.
    EXPECT_FALSE(entry.deleted.has_value());
    EXPECT_EQ(entry.id, "k1");
}

// One case of a failing decode. The name becomes part of the test's name, so it must be unique
// within the table and hold only letters, digits and underscores.
struct WrongType {
    const char* name;
    std::function<void(const Json&)> decode;
    const char* json;
};

// Hides the record type behind one function type, so that cases for different records fit in the
// same table. The decoded record is dropped because only the exception matters.
template <typename R> std::function<void(const Json&)> decoder()
{
    return [](const Json& json) { R::fromJson(json); };
}

class DecodingError : public ::testing::TestWithParam<WrongType> { };

TEST_P(DecodingError, FailsTheWholeReading)
{
    const WrongType& c = GetParam();
    // Parsing takes place inside the check too. A malformed literal in the table would throw the
    // JSON library's own error type and so fail the test instead of passing for a decoding error.
    EXPECT_THROW(c.decode(Json::parse(c.json)), JsonReadError) << c.json;
}

// Reading converts no types: the number 3106 is no text id, "2" and 2.5 are no integers, and 1 is
// no boolean. Data of the wrapping list records is required, so {} and {"data":null} both fail
// there, while other missing keys fall back to defaults. One wrong value deep in a tree is enough:
// in OutlineDeepCode the code of a grandchild is a number, and the whole reading throws.
INSTANTIATE_TEST_SUITE_P(Records, DecodingError,
    ::testing::Values(WrongType{"DatumIdNumber", decoder<ProjectDatum>(), R"({"id":3106})"},
        WrongType{"PageWithoutData", decoder<ProjectModal>(), R"({"total":3})"},
        WrongType{"PageNullData", decoder<ProjectModal>(), R"({"data":null})"},
        WrongType{"PageRowNotObject", decoder<ProjectModal>(), R"({"data":["3106"]})"},
        WrongType{"InfoGroupText", decoder<ProjectInfoModal>(), R"({"group":"g"})"},
        WrongType{"InfoLevelText", decoder<ProjectInfoModal>(), R"({"level":"2"})"},
        WrongType{"InfoLevelReal", decoder<ProjectInfoModal>(), R"({"level":2.5})"},
        WrongType{"OrgUserIdText", decoder<OrgUsersListModal>(), R"({"id":"12"})"},
        WrongType{"NoticeClocksText", decoder<AiMsgListModal>(), R"({"clocks":"x"})"},
        WrongType{"KgDeletedText", decoder<ProjectKgModel>(), R"({"deleted":"0"})"},
        WrongType{"OutlineSourceNumber", decoder<ReportTaskModel>(), R"({"source":1})"},
        WrongType{"OutlineChildrenText", decoder<ReportTaskModel>(), R"({"children":"x"})"},
        WrongType{"OutlineDeepCode", decoder<ReportTaskModel>(), R"({"children":[{"children":[{"code":7}]}]})"},
        WrongType{"OutlineChildNotObject", decoder<ReportTaskModel>(), R"({"children":[1]})"},
        WrongType{"MessageEditNumber", decoder<ChatItemModel>(), R"({"edit":1})"},
        WrongType{"MessageContentText", decoder<ChatItemModel>(), R"({"content":"x"})"},
        WrongType{"MessagesWithoutData", decoder<ChatItemListModel>(), R"({})"},
        WrongType{"SessionsDataObject", decoder<SessionListModel>(), R"({"data":{}})"},
        WrongType{"ModelsWithoutData", decoder<Models>(), R"({"total":1})"},
        WrongType{"UsagePercentText", decoder<PMaterialModal>(), R"({"percent":"1%"})"},
        WrongType{"FormFieldsList", decoder<MinioPreModel>(), R"({"form_data":[]})"},
        WrongType{"NotAnObject", decoder<ProjectDatum>(), R"([])"}),
    [](const auto& info) { return std::string(info.param.name); });

// The error names the failing key as the reading sees it: list elements by index, a nested group
// by its own key, the whole record by what it is.
struct ErrorText {
    const char* name;
    std::function<void(const Json&)> decode;
    const char* json;
    // Compared in full, so a change to the wording of the messages has to be made here as well.
    const char* text;
};

// A fixture of its own is needed because the parameter type differs from that of DecodingError.
class DecodingErrorText : public ::testing::TestWithParam<ErrorText> { };

TEST_P(DecodingErrorText, NamesTheFailingKey)
{
    const ErrorText& c = GetParam();
    try {
        c.decode(Json::parse(c.json));
        // Without this line a decode that succeeds would skip the handler and the test would pass.
        ADD_FAILURE() << "no error for " << c.json;
    } catch (const JsonReadError& error) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(error.what(), c.text) << c.json;
    }
}

// List elements add to the path: in OutlineDeepCode the first child is valid and the second holds
// the bad grandchild, which gives children[1].children[0].code. A nested group adds nothing, so
// its wrong deleted is reported as "deleted" alone. A record that is no object is named by a fixed
// word such as "project" or "sessions". A missing data key is reported as null, just like an
// explicit null. A fraction is marked as such where an integer is needed, to set it apart from a
// plain number.
INSTANTIATE_TEST_SUITE_P(Records, DecodingErrorText,
    ::testing::Values(
        ErrorText{"InfoNotObject", decoder<ProjectInfoModal>(), "[]", R"(JSON 字段 "project" 应为对象，实际为 array)"},
        ErrorText{"InfoGroupText", decoder<ProjectInfoModal>(), R"({"group":"g"})",
            R"(JSON 字段 "group" 应为对象，实际为 string)"},
        ErrorText{"InfoGroupDeleted", decoder<ProjectInfoModal>(), R"({"group":{"deleted":"1"}})",
            R"(JSON 字段 "deleted" 应为整数，实际为 string)"},
        ErrorText{"InfoExpertList", decoder<ProjectInfoModal>(), R"({"expert":[]})",
            R"(JSON 字段 "expert" 应为对象，实际为 array)"},
        ErrorText{"DatumLevelReal", decoder<ProjectDatum>(), R"({"level":1.5})",
            R"(JSON 字段 "level" 应为整数，实际为 number（小数）)"},
        ErrorText{"OrgUserNotObject", decoder<OrgUsersListModal>(), "1",
            R"(JSON 字段 "organisation user" 应为对象，实际为 number)"},
        ErrorText{"NoticeClockStatus", decoder<AiMsgListModal>(), R"({"clocks":[{"status":"1"}]})",
            R"(JSON 字段 "clocks[0].status" 应为整数，实际为 string)"},
        ErrorText{"NoticeHistoryNotObject", decoder<AiMsgListModal>(), R"({"histories":[{},2]})",
            R"(JSON 字段 "histories[1]" 应为对象，实际为 number)"},
        ErrorText{"KgTypeNumber", decoder<ProjectKgModel>(), R"({"type":101})",
            R"(JSON 字段 "type" 应为文本，实际为 number)"},
        ErrorText{"OutlinePositionObject", decoder<ReportTaskModel>(), R"({"position":{}})",
            R"(JSON 字段 "position" 应为数组，实际为 object)"},
        ErrorText{"OutlineRecordsText", decoder<ReportTaskModel>(), R"({"records":"r"})",
            R"(JSON 字段 "records" 应为数组，实际为 string)"},
        ErrorText{"OutlineDeepCode", decoder<ReportTaskModel>(), R"({"children":[{},{"children":[{"code":7}]}]})",
            R"(JSON 字段 "children[1].children[0].code" 应为文本，实际为 number)"},
        ErrorText{"MessageEditNumber", decoder<ChatItemModel>(), R"({"edit":1})",
            R"(JSON 字段 "edit" 应为布尔值，实际为 number)"},
        ErrorText{"MessageExpertsObject", decoder<ChatItemModel>(), R"({"expert_msgs":{}})",
            R"(JSON 字段 "expert_msgs" 应为数组，实际为 object)"},
        ErrorText{
            "MessagesWithoutData", decoder<ChatItemListModel>(), "{}", R"(JSON 字段 "data" 应为数组，实际为 null)"},
        ErrorText{"MessagesRowPath", decoder<ChatItemListModel>(), R"({"data":[{"role":1}]})",
            R"(JSON 字段 "data[0].role" 应为文本，实际为 number)"},
        ErrorText{"SessionModelText", decoder<SessionItemModel>(), R"({"project_p_model":"m"})",
            R"(JSON 字段 "project_p_model" 应为对象，实际为 string)"},
        ErrorText{
            "SessionsNotObject", decoder<SessionListModel>(), "[]", R"(JSON 字段 "sessions" 应为对象，实际为 array)"},
        ErrorText{"ModelVisibleText", decoder<Model>(), R"({"visible":"1"})",
            R"(JSON 字段 "visible" 应为整数，实际为 string)"},
        ErrorText{"ModelsNullData", decoder<Models>(), R"({"data":null})", R"(JSON 字段 "data" 应为数组，实际为 null)"},
        ErrorText{"UsagePercentText", decoder<PMaterialModal>(), R"({"percent":"1%"})",
            R"(JSON 字段 "percent" 应为数值，实际为 string)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
