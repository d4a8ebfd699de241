// ProjectAPI: every operation once, from the table; then what the table cannot show.
#include "operation_table.h"

#include "services/project_api.h"
#include "services/project_material_api.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>

namespace {

using namespace operation_table;
using devserver::Reply;
using testing_support::await;

// The row is written by ProjectDatum's own toJson, so it holds whatever keys that record writes,
// with members not named here at their defaults. The list operation gives it both as the answer
// and as the expected result, which can only match if the row has no key the record would drop or
// add. Designated initialisers must follow the order in which the members are declared.
const Json kProjectRow = ProjectDatum{.creator = "林晓",
    .endTime = "2025-09-30 18:00:00",
    .id = "3106",
    .level = 1,
    .name = "智慧园区能耗监测平台",
    .status = 1,
    .userId = "7",
    .isCreator = 1,
    .isTop = 1,
    .userName = "林晓",
    .progress = "完成数据接入方案评审"}
                             .toJson();
// The end time carries a clock time on purpose of the info row below, which expects the same
// project back with "2025-03-05" alone. The infoList row expects the value unchanged, so the
// shortening belongs to info and not to the record itself.
const Json kProjectInfo = ProjectInfoModal{.createTime = "2025-01-02 08:00:00",
    .endTime = "2025-03-05 14:30:00",
    .group = {.group_id = "g-3106"},
    .id = "3106",
    .name = "智慧园区能耗监测平台"}
                              .toJson();
const Json kSession = SessionItemModel{.id = "88", .name = "能耗分析", .collect = 1}.toJson();
const Json kKgEntry = ProjectKgModel{.content = "会议纪要", .deleted = 0, .id = "k1", .type = "101"}.toJson();
// The values are given by position, so their order has to follow the type's own, with the id as
// the number 12 rather than a text.
const Json kOrgUser = OrgUsersListModal{"研发部", 12, "13800138000", "周航", "工程师", ""}.toJson();
// Templates and jobs are plain JSON without a record type. Their rows expect the same object back,
// so keys such as m_name and jobName must come through under the names the server uses.
const Json kTemplate{{"id", "m1"}, {"m_name", "周报模版"}};
const Json kJob{{"id", 5}, {"jobName", "抽取任务"}};

// Takes a copy of the project, so the shared constant stays as it is for the other rows. It serves
// both the shortened date expected from info and the unreadable one in the wrong-shape test.
Json dated(Json info, const char* endTime)
{
    // toJson has already written end_time, so this replaces the value and adds no key.
    info["end_time"] = endTime;
    return info;
}

// A row joins the path and parameters to the ProjectAPI call that receives them, with the
// expectation last. Where value() has two differing shapes, the call converts: info is answered
// with "2025-03-05 14:30:00" and gives "2025-03-05", and imList is answered with {"data": [...]}
// and gives the bare list, filled up to the five keys AiMsgListModal writes. delay posts to the
// edit path with the new date under delay_end_time. getOrgMemberList takes no parameters, so a
// lambda drops the JSON argument to fit the form of the other calls.
const std::vector<Operation> kProjects{
    get("list", "/im-p/api/v1/project/list",
        {{"page", 1}, {"size", 30}, {"total", 0}, {"status", 1}, {"name", ""}, {"order_by", "create_time"},
            {"sort", "DESC"}},
        op(&ProjectAPI::list),
        value(Json{{"data", Json::array({kProjectRow})}, {"total", 1}},
            Json{{"data", Json::array({kProjectRow})}, {"total", 1}}, Json{{"data", Json::array()}, {"total", 0}})),
    get("info", "/im-p/api/v1/project/info", {{"id", "3106"}}, op(&ProjectAPI::info),
        value(kProjectInfo, dated(kProjectInfo, "2025-03-05"), ProjectInfoModal{}.toJson(), false)),
    post("infoList", "/im-p/api/v1/project/info_list", {{"ids", Json::array({"3106"})}}, op(&ProjectAPI::infoList),
        value(Json::array({kProjectInfo}), Json::array({kProjectInfo}), Json::array(), false)),
    get("imList", "/im-p/api/v1/project/im_msg", Json::object(), op(&ProjectAPI::imList),
        value(Json{{"data", Json::array({Json{{"id", "3106"}, {"name", "园区"}}})}},
            Json::array({AiMsgListModal{.id = "3106", .name = "园区"}.toJson()}), Json::array())),
    post("add", "/im-p/api/v1/project/create",
        {{"name", "新项目"}, {"end_time", "2025-12-31"}, {"description", ""},
            {"users",
                Json::array(
                    {Json{{"user_id", "7"}, {"user_name", "林晓"}}, Json{{"user_id", "9"}, {"user_name", "周航"}}})}},
        op(&ProjectAPI::add), flag(), "提交中..."),
    post("delete", "/im-p/api/v1/project/del", {{"id", "3106"}}, op(&ProjectAPI::delete_), flag(), "删除中..."),
    post("archive", "/im-p/api/v1/project/archive", {{"project_id", "3106"}}, op(&ProjectAPI::archive), flag()),
    post("recover", "/im-p/api/v1/project/recover", {{"project_id", "3101"}}, op(&ProjectAPI::recover), flag()),
    post("setTop", "/im-p/api/v1/user_project_top/up", {{"project_id", "3106"}, {"is_top", 1}}, op(&ProjectAPI::setTop),
        flag(), "设置中..."),
    post("transfer", "/im-p/api/v1/project/transfer", {{"user_id", "9"}, {"project_id", "3106"}},
        op(&ProjectAPI::transfer), flag(), "移交中..."),
    post("delay", "/im-p/api/v1/project/edit", {{"id", "3106"}, {"delay_end_time", "2025-10-31"}},
        op(&ProjectAPI::delay), flag(), "延期中..."),
    post("updateProjectName", "/im-p/api/v1/project/update_name", {{"project_id", "3106"}, {"name", "园区二期"}},
        op(&ProjectAPI::updateProjectName), flag()),
    post("createGroup", "/im-p/api/v1/project/createGroup", {{"project_id", "3106"}}, op(&ProjectAPI::createGroup),
        flag()),
    get(
        "getOrgMemberList", "/im-p/api/v1/project/users_list", Json::object(),
        [](Json) { return resultAsJson(ProjectAPI::getOrgMemberList()); },
        value(Json::array({kOrgUser}), Json::array({kOrgUser}), Json::array())),
    get("sessioInfo", "/im-p/api/v1/project/p/info", {{"project_p_id", "88"}}, op(&ProjectAPI::sessioInfo),
        value(kSession, kSession, SessionItemModel{}.toJson(), false)),
    post("autoFilter", "/im-p/api/v1/project/p/auto_filter",
        {{"project_id", "3106"}, {"inp", "总结能耗"}, {"path", "1_2"}, {"type", 1}, {"ex", ""}},
        op(&ProjectAPI::autoFilter), envelope(Json::array({Json{{"id", "p1"}}}))),
    post("saveCode", "/im-p/api/v1/project/p/cache_code", {{"code", "print(1)"}}, op(&ProjectAPI::saveCode),
        envelopeOrEmpty(Json{{"uuid", 17}})),
    post("updatePrompt", "/im-p/api/v1/project/p/updata_prompt", {{"project_id", "3106"}, {"auto_filter", 1}},
        op(&ProjectAPI::updatePrompt), flag()),
    get("getPkgSCount", "/im-p/api/v1/expert/statistics_pkg_count", {{"project_id", "3106"}},
        op(&ProjectAPI::getPkgSCount), envelope(3)),
    get("getEditLog", "/im-p/api/v1/project/report/modify_log", {{"project_id", "3106"}, {"report_id", "501"}},
        op(&ProjectAPI::getEditLog), unchecked(Json::array({Json{{"id", "l1"}}}))),
};

// fileToPkg is the one row here marked with waitsForSocket. createKg sends its content as a text
// that itself holds JSON, not as a nested object. Both getKg and getKAGTaskList unwrap their
// answer: {"data": [job]} becomes [job], and the total that getKg receives is dropped. addKAGkg
// has two password fields, password and encrypt_password, whereas the two verify calls have
// password alone. The job id is the number 5 in the job as well as in the delete request.
const std::vector<Operation> kKnowledge{
    post("createKg", "/im-p/api/v1/project/kg/create",
        {{"project_id", "3106"}, {"type", "101"}, {"content", R"({"contentType":101})"}}, op(&ProjectAPI::createKg),
        flag()),
    get("getKg", "/im-p/api/v1/project/kg", {{"project_id", "3106"}, {"page", 1}, {"size", 200}},
        op(&ProjectAPI::getKg),
        value(Json{{"data", Json::array({kKgEntry})}, {"total", 1}}, Json::array({kKgEntry}), Json::array())),
    post("deleteKg", "/im-p/api/v1/project/kg/del", {{"id", "k1"}, {"kg_uuid", "u1"}}, op(&ProjectAPI::deleteKg),
        flag()),
    post("cancelAllKgSelect", "/im-p/api/v1/project/p/cancel_kg", {{"project_id", "3106"}},
        op(&ProjectAPI::cancelAllKgSelect), flag()),
    waitsForSocket(post("fileToPkg", "/im-p/api/v1/project/p/save_file_to_pkg",
        {{"project_id", "3106"}, {"project_kg_id", "k1"}, {"level", 1}, {"active", 1}}, op(&ProjectAPI::fileToPkg),
        envelopeOrEmpty(Json{{"id", "p9"}}))),
    post("fileToText", "/im-p/api/v1/project/p/model/file_to_content", {{"file", "https://s/a.docx"}},
        op(&ProjectAPI::fileToText), envelopeOrEmpty(Json{{"content", "正文"}, {"size", 2}})),
    post("fileToAudioCreate", "/im-p/api/v1/project/p/model/audio_task", {{"file", "https://s/a.mp3"}},
        op(&ProjectAPI::fileToAudioCreate), envelopeOrEmpty(Json{{"task_id", "t1"}})),
    post("fileToAudioQuery", "/im-p/api/v1/project/p/model/audio_query", {{"task_id", "t1"}},
        op(&ProjectAPI::fileToAudioQuery), envelopeOrEmpty(Json{{"Status", 1}, {"content", "转写"}, {"size", 2}})),
    post("verifyKAGPwd", "/im-p/api/v1/kag/verify", {{"password", "e14fcd72fc01736928c70c08a0328de5"}},
        op(&ProjectAPI::verifyKAGPwd), envelope(Json{{"kg_uuid", "u1"}, {"power_uuid", "w1"}})),
    post("verifyKAGkgPwd", "/im-p/api/v1/kag/project_verify",
        {{"projectId", "kg7"}, {"password", "e14fcd72fc01736928c70c08a0328de5"}}, op(&ProjectAPI::verifyKAGkgPwd),
        envelope(Json{{"kg_project_uuid", "v1"}})),
    post("addKAGkg", "/im-p/api/v1/kag/add",
        {{"kg_uuid", "u1"}, {"name", "法规库"}, {"description", "法规"}, {"namespace", "Law"}, {"password", "123456"},
            {"encrypt_password", "e14fcd72fc01736928c70c08a0328de5"}},
        op(&ProjectAPI::addKAGkg), envelope(Json{{"id", "kg7"}})),
    get("getKAGKgList", "/im-p/api/v1/kag/list", {{"page", 1}, {"size", 10}, {"sort", ""}, {"sortBy", ""}},
        op(&ProjectAPI::getKAGKgList), unchecked(Json{{"results", Json::array()}})),
    post("delKAGkg", "/im-p/api/v1/kag/delete", {{"projectId", "kg7"}, {"kg_uuid", ""}}, op(&ProjectAPI::delKAGkg),
        envelope()),
    post("createKAGTask", "/im-p/api/v1/kag/job/add",
        {{"projectId", "kg7"}, {"jobName", "抽取任务"}, {"fileUrl", "https://s/a.txt"}, {"type", "file"},
            {"extension",
                {{"extractConfig", {{"llm", "default"}}},
                    {"splitConfig", {{"splitLength", 500}, {"semanticSplit", true}}}}},
            {"kg_uuid", "u1"}},
        op(&ProjectAPI::createKAGTask), envelope(kJob)),
    get("getKAGTaskList", "/im-p/api/v1/kag/job/list", {{"projectId", "kg7"}, {"page", 1}, {"size", 10}},
        op(&ProjectAPI::getKAGTaskList),
        value(Json{{"data", Json::array({kJob})}}, Json::array({kJob}), Json::array())),
    post("deleteKAGTaskModel", "/im-p/api/v1/kag/job/delete", {{"jobId", 5}, {"kg_uuid", "u1"}},
        op(&ProjectAPI::deleteKAGTaskModel), flag()),
};

// addModel sends this body as it stands and updateModel sends it with an id in front, so a field
// changed here changes the expected request of both.
const Json kTemplateBody{{"target", "目标"},
    {"bg", Json::array({Json{{"file", "https://s/a.pdf"}, {"name", "a.pdf"}, {"content", "正文"}, {"size", 2}}})},
    {"analysis", "框架"}, {"project_p_id", ""}, {"is_model", 1}, {"m_name", "周报模版"}};

// Turns the six-key body of a new template into the seven-key body of an update by adding the id
// "m1".
Json withId(Json body)
{
    Json out{{"id", "m1"}};
    // Merging the body into the id, and not the other way round, puts id first. On a repeated key
    // update lets the body win, so a body with an id of its own would replace "m1".
    out.update(body);
    return out;
}

// The three list operations are answered under "list", not "data" as with the projects, and give
// the bare array: {"list": [{"id": "c1"}]} becomes [{"id": "c1"}]. Collected and shared entries
// have parallel add, list, use and delete paths, yet only the collected list is marked with
// waitsForSocket. Using an entry needs the target project beside the entry's id, while deleting
// needs the id alone.
const std::vector<Operation> kTemplates{
    get("getModelList", "/im-p/api/v1/project/p/model/list", {{"page", 1}, {"size", 20}}, op(&ProjectAPI::getModelList),
        value(Json{{"list", Json::array({kTemplate})}}, Json::array({kTemplate}), Json::array(), false)),
    post("addModel", "/im-p/api/v1/project/p/model/add", kTemplateBody, op(&ProjectAPI::addModel), flag()),
    post("updateModel", "/im-p/api/v1/project/p/model/update", withId(kTemplateBody), op(&ProjectAPI::updateModel),
        flag()),
    post("deleteModel", "/im-p/api/v1/project/p/model/del", {{"id", "m1"}}, op(&ProjectAPI::deleteModel), flag()),
    post("addCollectModel", "/im-p/api/v1/project/p/kg/collect/add",
        {{"project_id", "3106"}, {"title", "常用资料"}, {"ext", ""}}, op(&ProjectAPI::addCollectModel), flag()),
    post("addShareModel", "/im-p/api/v1/project/p/kg/share/add",
        {{"project_id", "3106"}, {"title", "共享资料"}, {"ext", ""}}, op(&ProjectAPI::addShareModel), flag()),
    waitsForSocket(get("getCollectModelList", "/im-p/api/v1/project/p/kg/collect/list",
        {{"project_id", "3106"}, {"page", 1}, {"size", 50}}, op(&ProjectAPI::getCollectModelList),
        value(Json{{"list", Json::array({Json{{"id", "c1"}}})}}, Json::array({Json{{"id", "c1"}}}), Json::array(),
            false))),
    get("getShareModelList", "/im-p/api/v1/project/p/kg/share/list",
        {{"project_id", "3106"}, {"page", 1}, {"size", 50}}, op(&ProjectAPI::getShareModelList),
        value(Json{{"list", Json::array({Json{{"id", "s1"}}})}}, Json::array({Json{{"id", "s1"}}}), Json::array(),
            false)),
    post("useCollectModel", "/im-p/api/v1/project/p/kg/collect/use", {{"id", "c1"}, {"project_id", "3106"}},
        op(&ProjectAPI::useCollectModel), flag()),
    post("useShareModel", "/im-p/api/v1/project/p/kg/share/use", {{"id", "s1"}, {"project_id", "3106"}},
        op(&ProjectAPI::useShareModel), flag()),
    post("deleteCollectModel", "/im-p/api/v1/project/p/kg/collect/del", {{"id", "c1"}},
        op(&ProjectAPI::deleteCollectModel), flag()),
    post("deleteShareModel", "/im-p/api/v1/project/p/kg/share/del", {{"id", "s1"}}, op(&ProjectAPI::deleteShareModel),
        flag()),
};

// GoogleTest requires the names that rowName returns to be unique within one instantiation and to
// consist of letters, digits and underscores. A new row therefore needs a name not yet used in its
// table.
INSTANTIATE_TEST_SUITE_P(ProjectAPI, Operations, ::testing::ValuesIn(kProjects), rowName);
INSTANTIATE_TEST_SUITE_P(ProjectAPIKnowledge, Operations, ::testing::ValuesIn(kKnowledge), rowName);
INSTANTIATE_TEST_SUITE_P(ProjectAPITemplates, Operations, ::testing::ValuesIn(kTemplates), rowName);
// Runs rows of the same table a second time under the SocketOperations fixture. The prefix can
// repeat the one above because the fixture's name is part of the full test name. kProjects marks
// no row with waitsForSocket, so it has no counterpart here.
INSTANTIATE_TEST_SUITE_P(
    ProjectAPIKnowledge, SocketOperations, ::testing::ValuesIn(waitingForTheSocket(kKnowledge)), rowName);
INSTANTIATE_TEST_SUITE_P(
    ProjectAPITemplates, SocketOperations, ::testing::ValuesIn(waitingForTheSocket(kTemplates)), rowName);

// The project's dates become "yyyy-MM-dd" of the date as written, whatever the time and zone.
TEST_F(NetworkTest, ProjectInfoKeepsOnlyTheDatesOfItsEndTimes)
{
    // The first two members are what the server sends, the last two what the record must hold. The
    // second case tells cutting from converting: 23:30 at +08:00 is already 00:30 on March 6 at
    // +09:00, and 00:10 UTC on April 1 is still March 31 in zones west of UTC, yet the dates as
    // written are expected. An empty delay stays empty and is not an error, and a plain date
    // passes unchanged.
    const struct {
        const char* endTime;
        const char* delayEndTime;
        const char* endDate;
        const char* delayDate;
    } cases[] = {
        {"2025-03-05 14:30:00", "", "2025-03-05", ""},
        {"2025-03-05T23:30:00+08:00", "2025-04-01T00:10:00Z", "2025-03-05", "2025-04-01"},
        {"2025-03-05", "2025-12-31 23:59:59.123", "2025-03-05", "2025-12-31"},
    };
    for (const auto& c : cases) {
        Json info = kProjectInfo;
        info["end_time"] = c.endTime;
        info["delay_end_time"] = c.delayEndTime;
        // The answer must be in place before the call, and is set anew in each turn because the
        // dates differ while the path stays the same.
        server.answer("GET", "/im-p/api/v1/project/info", Reply::envelope(info));
        const ProjectInfoModal read = await(ProjectAPI::info({{"id", "3106"}}));
        // EXPECT lets the remaining cases run after a mismatch, and the input printed with it
        // tells which case failed.
        EXPECT_EQ(read.endTime, c.endDate) << c.endTime;
        EXPECT_EQ(read.delayEndTime, c.delayDate) << c.delayEndTime;
    }
}

// Answers of the wrong shape fail the operation, and the user is told.
TEST_F(NetworkTest, ProjectAnswersOfTheWrongShapeFailTheOperation)
{
    // The first case has the right structure but an end time that is no date. The list, kg and
    // model cases have a total but lack the array itself, so a total of 0 does not count as an
    // empty list. The user's id is the text "12" where the record needs a number.
    const struct {
        const char* path;
        Json data;
        // std::function gives lambdas of different types one common type, and the request starts
        // only when the loop calls it, after the answer has been set.
        std::function<QCoro::Task<Json>()> call;
    } cases[] = {
        {"/im-p/api/v1/project/info", dated(kProjectInfo, "下周五"),
            [] {
                return resultAsJson(ProjectAPI::info({{"id", "3106"}}));
            }},
        {"/im-p/api/v1/project/list", Json{{"total", 3}}, [] { return resultAsJson(ProjectAPI::list({})); }},
        {"/im-p/api/v1/project/kg", Json{{"total", 0}}, [] { return resultAsJson(ProjectAPI::getKg({})); }},
        {"/im-p/api/v1/project/users_list", Json::array({Json{{"id", "12"}}}),
            [] { return resultAsJson(ProjectAPI::getOrgMemberList()); }},
        {"/im-p/api/v1/project/p/model/list", Json{{"total", 0}},
            [] { return resultAsJson(ProjectAPI::getModelList({})); }},
    };
    for (const auto& c : cases) {
        // All cases expect the same message, so a text left over from the case before would
        // satisfy the check at the end of the loop.
        Overlay::resetInstance();
        server.answer("GET", c.path, Reply::envelope(c.data));
        // A plain try block is used because the error's code is examined too, which EXPECT_THROW
        // would not allow.
        try {
            await(c.call());
            // Reached only when the call returned normally, which would otherwise let the case
            // pass without a check of the code.
            ADD_FAILURE() << c.path << ": no failure";
        } catch (const ErrorEntity& error) {
            EXPECT_EQ(error.code(), -1) << c.path;
        }
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误")) << c.path;
    }
}

// The password checks send the digest (base creation also the entered text, as the server
// requires); the log of the day holds neither.
TEST_F(NetworkTest, KnowledgeBasePasswordsNeverReachTheLog)
{
    // The value differs from the passwords in the tables, because a match in the log could not be
    // told apart by the request that wrote it.
    const QString entered = QStringLiteral("kb-Pass-7731");
    // The digest is the MD5 of the UTF-8 bytes as 32 lowercase hex digits.
    const QString digest
        = QString::fromLatin1(QCryptographicHash::hash(entered.toUtf8(), QCryptographicHash::Md5).toHex());
    signIn();
    // One answer serves all four paths, as it joins the keys that the tables list for the separate
    // password checks.
    const Json grant{{"kg_uuid", "u1"}, {"power_uuid", "w1"}, {"kg_project_uuid", "v1"}};
    for (const char* path : {"/im-p/api/v1/kag/verify", "/im-p/api/v1/kag/project_verify", "/im-p/api/v1/kag/add",
             "/im-p/api/v1/setting/verify"})
        server.answer("POST", path, Reply::envelope(grant));

    await(ProjectAPI::verifyKAGPwd({{"password", digest}}));
    await(ProjectAPI::verifyKAGkgPwd({{"projectId", "kg7"}, {"password", digest}}));
    // This is the only one of the four requests that carries the entered text, so the search for
    // it in the log depends on this call. The digest goes out with all four.
    await(ProjectAPI::addKAGkg({{"kg_uuid", "u1"}, {"name", "法规库"}, {"description", ""}, {"namespace", "Law"},
        {"password", entered}, {"encrypt_password", digest}}));
    await(ProjectMaterialAPI::verifyPwd({{"password", digest}}));

    // Shows that the digest really was sent. Without this, its absence from the log would prove
    // nothing.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/kag/verify")).front().json().at("password"),
        digest.toStdString());
    QFile file(QDir::currentPath() + QStringLiteral("/logs/") + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    // The test has to stop here if the file cannot be opened, since an empty text would pass both
    // searches below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Finding a request's path shows that the log covers these calls, which gives the two negative
    // checks their meaning.
    EXPECT_TRUE(log.contains(QStringLiteral("/im-p/api/v1/kag/add"))) << "the requests were not logged at all";
    EXPECT_FALSE(log.contains(entered));
    EXPECT_FALSE(log.contains(digest));
}

} // namespace
