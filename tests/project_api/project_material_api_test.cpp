// ProjectMaterialAPI: every operation once, from the table; then what the table cannot show.
#include "operation_table.h"

#include "services/project_material_api.h"

namespace {

using namespace operation_table;
using devserver::Reply;
using testing_support::await;

// Reading and writing the message through ChatItemModel fills it up to the record's thirteen keys,
// so it can be both answer and expected result. The text sits one level down, in the content key
// of the content object.
const Json kMessage = ChatItemModel::fromJson(
    Json{{"id", "m2"}, {"role", "assistant"}, {"path", "m1_m2"}, {"pid", "m1"}, {"content", {{"content", "答复"}}}})
                          .toJson();
const Json kSessionRow = SessionItemModel{.id = "88", .name = "能耗分析"}.toJson();
const Json kModel = Model{"deepseek-r1", "通用", "", 1, 1, 0}.toJson();
const Json kUsage = PMaterialModal{3, 10, 30.5, 8000, 1200}.toJson();
const Json kSessionModel{{"target", "目标"}, {"bg", Json::array()}, {"analysis", "框架"}};
// Plays two parts: it is the answer of verifyPwd in the expert table, and granted adds it to the
// requests that need the permission.
const Json kGrant{{"power_uuid", "w1"}};

// Completes a request body with the permission: {"expert_ids": ["e1"]} becomes {"expert_ids":
// ["e1"], "power_uuid": "w1"}. The body is a copy, so the caller's value is not changed.
Json granted(Json body)
{
    // update overwrites a key that is already present, so a power_uuid in the body would be
    // replaced by the one from the grant.
    body.update(kGrant);
    return body;
}

// createProjectMaterial is the only row marked with waitsForSocket. getProjectMaterialUsed reads
// figures but is a POST, and its third value is a default-constructed record. changeActive takes a
// list of ids, so one request can switch several files, here p9 and p10.
const std::vector<Operation> kMaterial{
    waitsForSocket(post("createProjectMaterial", "/im-p/api/v1/project/pkg/create",
        {{"project_id", "3106"}, {"name", "a.pdf"}, {"file", "https://s/a.pdf"}, {"ext", "pdf"}, {"size", 2048},
            {"type", 1}, {"level", 1}, {"active", 1}},
        op(&ProjectMaterialAPI::createProjectMaterial), envelope(Json{{"id", "p9"}}))),
    post("delProjectMaterial", "/im-p/api/v1/project/pkg/del", {{"id", "p9"}},
        op(&ProjectMaterialAPI::delProjectMaterial), flag()),
    post("updateFileName", "/im-p/api/v1/project/pkg/update_name",
        {{"project_p_kg_id", "p9"}, {"name", "b.txt"}, {"content", "新内容"}}, op(&ProjectMaterialAPI::updateFileName),
        flag()),
    get("getProjectMaterialMutilList", "/im-p/api/v1/project/pkg/list_obj", {{"project_id", "3106"}},
        op(&ProjectMaterialAPI::getProjectMaterialMutilList),
        data(Json{{"level1", Json::array({Json{{"id", "p9"}}})}})),
    get("getThread", "/im-p/api/v1/project/pkg/thread", {{"project_id", "3106"}}, op(&ProjectMaterialAPI::getThread),
        data(Json{{"status", "running"}})),
    post("changeActive", "/im-p/api/v1/project/p/update_kg_active",
        {{"project_p_kg_ids", Json::array({"p9", "p10"})}, {"active", 1}}, op(&ProjectMaterialAPI::changeActive),
        flag()),
    post("getProjectMaterialUsed", "/im-p/api/v1/project/p/statistics", {{"project_id", "3106"}},
        op(&ProjectMaterialAPI::getProjectMaterialUsed), value(kUsage, kUsage, PMaterialModal{}.toJson())),
    post("content_to_kg", "/im-p/api/v1/project/p/content_to_kg",
        {{"level", 2}, {"active", 0}, {"project_id", "3106"}, {"content", "<svg/>"}, {"ext", "svg"}},
        op(&ProjectMaterialAPI::content_to_kg), flag()),
};

// Several calls reshape their answer. addSession is answered with {"project_p_id": 88} and gives
// the number 88. getSessionList drops the total and keeps data. switchHistoryList and getModels go
// the other way: they are answered with a bare array and wrap it in data, which gives
// switchHistoryList the same result shape as getHistoryList. In getHistoryList page and size are
// the texts "1" and "9999", not numbers, and the expected parameters have to keep that type.
const std::vector<Operation> kSessions{
    get("getSessionList", "/im-p/api/v1/project/p/list", {{"project_id", "3106"}},
        op(&ProjectMaterialAPI::getSessionList),
        value(Json{{"data", Json::array({kSessionRow})}, {"total", 1}}, Json{{"data", Json::array({kSessionRow})}},
            Json{{"data", Json::array()}})),
    post("addSession", "/im-p/api/v1/project/p/create",
        {{"prompt", ""}, {"name", "总结本月能耗"}, {"project_id", "3106"}, {"project_p_model", kSessionModel}},
        op(&ProjectMaterialAPI::addSession), value(Json{{"project_p_id", 88}}, 88, 0)),
    post("updateSession", "/im-p/api/v1/project/p/update", {{"id", "88"}, {"name", "新名字"}},
        op(&ProjectMaterialAPI::updateSession), flag()),
    post("delSession", "/im-p/api/v1/project/p/delete", {{"id", "88"}}, op(&ProjectMaterialAPI::delSession), flag()),
    post("collecSession", "/im-p/api/v1/project/p/collect", {{"project_p_id", "88"}, {"collect", 1}},
        op(&ProjectMaterialAPI::collecSession), flag()),
    get("getHistoryList", "/im-p/api/v1/project/p/history",
        {{"page", "1"}, {"size", "9999"}, {"project_id", "3106"}, {"project_p_id", "88"}},
        op(&ProjectMaterialAPI::getHistoryList),
        value(Json{{"data", Json::array({kMessage})}}, Json{{"data", Json::array({kMessage})}},
            Json{{"data", Json::array()}})),
    get("switchHistoryList", "/im-p/api/v1/project/p/switch",
        {{"project_id", "3106"}, {"project_p_id", "88"}, {"path", "m1_m2"}}, op(&ProjectMaterialAPI::switchHistoryList),
        value(Json::array({kMessage}), Json{{"data", Json::array({kMessage})}}, Json{{"data", Json::array()}})),
    get("getFileCodeList", "/im-p/api/v1/project/p/history/code", {{"project_p_id", "88"}},
        op(&ProjectMaterialAPI::getFileCodeList), data(Json::array({Json{{"uuid", 17}}}))),
    post("chatOrExpert", "/im-p/api/v1/project/p/chat_or_expert",
        {{"project_id", "3106"}, {"project_p_id", "88"}, {"content", "继续"}, {"log_index", -1}},
        op(&ProjectMaterialAPI::chatOrExpert), envelope()),
    post("switchExpertPost", "/im-p/api/v1/project/p/expert_switch",
        {{"expert_id", "e1"}, {"project_id", "3106"}, {"pid", "m2"}, {"path", "m1_m2"}, {"project_p_id", "88"}},
        op(&ProjectMaterialAPI::switchExpertPost), unchecked(kMessage)),
    get("getModels", "/im-p/api/v1/project/p/model", {{"project_id", "3106"}}, op(&ProjectMaterialAPI::getModels),
        value(Json::array({kModel}), Json{{"data", Json::array({kModel})}}, Json{{"data", Json::array()}})),
};

// Both addExpert and addOutlineExpert send this body, to different paths. It already contains the
// power_uuid, so it is used without granted.
const Json kNewExpert{{"name", "专家名称"}, {"recommend", Json::array({"专家提问"})}, {"prompt", ""}, {"ext", ""},
    {"desc", "开场白"}, {"power_uuid", "w1"}};

// Experts and outline experts have parallel operations that differ in path and in details such as
// recommend, which only the expert update sends. Adding, changing and deleting carry the
// power_uuid, while the lists and material reads do not. Deleting takes an array even for a single
// id. getModelsInfo unwraps one level, so {"config": {"list": []}} becomes {"list": []}, and
// modelInfoUpdate puts the same object back under config.
const std::vector<Operation> kExperts{
    get("getExpertsInfo", "/im-p/api/v1/expert/list", {{"name", ""}}, op(&ProjectMaterialAPI::getExpertsInfo),
        envelope(Json{{"list", Json::array()}})),
    post("addExpert", "/im-p/api/v1/expert/add", kNewExpert, op(&ProjectMaterialAPI::addExpert),
        envelope(Json{{"id", "e1"}})),
    post("updateExpert", "/im-p/api/v1/expert/update",
        granted({{"expert_id", "e1"}, {"name", "法务专家"}, {"prompt", "p"}, {"ext", ""}, {"desc", "你好"},
            {"recommend", Json::array({"合同风险？"})}}),
        op(&ProjectMaterialAPI::updateExpert), envelope()),
    post("delExpert", "/im-p/api/v1/expert/delete", granted({{"expert_ids", Json::array({"e1"})}}),
        op(&ProjectMaterialAPI::delExpert), flag()),
    get("getExpertMaterialMutilList", "/im-p/api/v1/expert/kg/obj", {{"expert_id", "e1"}},
        op(&ProjectMaterialAPI::getExpertMaterialMutilList), data(Json{{"level1", Json::array()}})),
    post("updateExpertsFileName", "/im-p/api/v1/expert/kg/update",
        granted({{"expert_kg_id", "x1"}, {"name", "n.txt"}, {"content", "c"}}),
        op(&ProjectMaterialAPI::updateExpertsFileName), flag()),
    post("delExpertMaterial", "/im-p/api/v1/expert/kg/delete", granted({{"expert_kg_ids", Json::array({"x1"})}}),
        op(&ProjectMaterialAPI::delExpertMaterial), flag()),
    get("getOutlineExpertsInfo", "/im-p/api/v1/outline_expert/list", {{"name", ""}},
        op(&ProjectMaterialAPI::getOutlineExpertsInfo), envelope(Json{{"list", Json::array()}})),
    post("addOutlineExpert", "/im-p/api/v1/outline_expert/add", kNewExpert, op(&ProjectMaterialAPI::addOutlineExpert),
        envelope(Json{{"id", "o1"}})),
    post("updatOutlineExpert", "/im-p/api/v1/outline_expert/update",
        granted({{"expert_id", "o1"}, {"name", "提纲专家"}, {"prompt", "p"}, {"ext", ""}, {"desc", "你好"}}),
        op(&ProjectMaterialAPI::updatOutlineExpert), envelope()),
    post("delOutlineExpert", "/im-p/api/v1/outline_expert/delete", granted({{"expert_ids", Json::array({"o1"})}}),
        op(&ProjectMaterialAPI::delOutlineExpert), flag()),
    get("getOutlineExpertMaterialMutilList", "/im-p/api/v1/outline_expert/kg/obj", {{"expert_id", "o1"}},
        op(&ProjectMaterialAPI::getOutlineExpertMaterialMutilList), data(Json{{"level1", Json::array()}})),
    post("updateOutlineExpertsFileName", "/im-p/api/v1/outline_expert/kg/update",
        granted({{"expert_kg_id", "y1"}, {"name", "n.txt"}, {"content", "c"}}),
        op(&ProjectMaterialAPI::updateOutlineExpertsFileName), flag()),
    post("delOutlineExpertMaterial", "/im-p/api/v1/outline_expert/kg/delete",
        granted({{"expert_kg_ids", Json::array({"y1"})}}), op(&ProjectMaterialAPI::delOutlineExpertMaterial), flag()),
    post("verifyPwd", "/im-p/api/v1/setting/verify", {{"password", "e14fcd72fc01736928c70c08a0328de5"}},
        op(&ProjectMaterialAPI::verifyPwd), envelopeOrEmpty(kGrant)),
    post("getModelsInfo", "/im-p/api/v1/setting/info", {{"key", "ai_model"}}, op(&ProjectMaterialAPI::getModelsInfo),
        value(Json{{"config", {{"list", Json::array()}}}}, Json{{"list", Json::array()}}, Json())),
    post("modelInfoUpdate", "/im-p/api/v1/setting/update",
        granted({{"key", "ai_model"}, {"config", {{"list", Json::array()}}}}), op(&ProjectMaterialAPI::modelInfoUpdate),
        flag()),
};

INSTANTIATE_TEST_SUITE_P(ProjectMaterialAPI, Operations, ::testing::ValuesIn(kMaterial), rowName);
INSTANTIATE_TEST_SUITE_P(ProjectMaterialAPISessions, Operations, ::testing::ValuesIn(kSessions), rowName);
INSTANTIATE_TEST_SUITE_P(ProjectMaterialAPIExperts, Operations, ::testing::ValuesIn(kExperts), rowName);
// Only kMaterial has a marked row, so the session and expert tables need no instantiation for
// SocketOperations.
INSTANTIATE_TEST_SUITE_P(
    ProjectMaterialAPI, SocketOperations, ::testing::ValuesIn(waitingForTheSocket(kMaterial)), rowName);

// Checks that an answer with a wrong type or a missing key ends in an ErrorEntity and not in an
// empty or converted result.
TEST_F(NetworkTest, MaterialAnswersOfTheWrongShapeFailTheOperation)
{
    const struct {
        // The cases mix GET and POST, and the server is given its answer by method and path
        // together.
        const char* method;
        const char* path;
        // Each case is wrong in one point: data is a text instead of an array, the session id is
        // the text "88" where the table has the number 88, an object stands where an array is
        // needed and the reverse, and the last answer has list at the top without the config
        // around it.
        Json data;
        std::function<QCoro::Task<Json>()> call;
    } cases[] = {
        {"GET", "/im-p/api/v1/project/p/list", Json{{"data", "none"}},
            [] { return resultAsJson(ProjectMaterialAPI::getSessionList({})); }},
        {"POST", "/im-p/api/v1/project/p/create", Json{{"project_p_id", "88"}},
            [] { return resultAsJson(ProjectMaterialAPI::addSession({})); }},
        {"GET", "/im-p/api/v1/project/p/history/code", Json::object(),
            [] { return resultAsJson(ProjectMaterialAPI::getFileCodeList({})); }},
        {"GET", "/im-p/api/v1/project/pkg/list_obj", Json::array(),
            [] { return resultAsJson(ProjectMaterialAPI::getProjectMaterialMutilList({})); }},
        {"POST", "/im-p/api/v1/setting/info", Json{{"list", Json::array()}},
            [] { return resultAsJson(ProjectMaterialAPI::getModelsInfo({})); }},
    };
    for (const auto& c : cases) {
        // The answer depends on method and path and not on the parameters, so the calls can pass
        // empty ones.
        server.answer(c.method, c.path, Reply::envelope(c.data));
        // await passes on the exception raised inside the coroutine. Any other type of exception,
        // or none, fails this case, and the loop still goes on to the next one.
        EXPECT_THROW(await(c.call()), ErrorEntity) << c.path;
    }
}

} // namespace
