// The demo server's project area, driven through the API classes as the demo client uses it.
#include "operation_table.h"

#include "devserver/demo/demo.h"
#include "devserver/demo/people.h"
#include "devserver/demo/session.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"

namespace {

using testing_support::await;

class DemoWorkspace : public NetworkTest {
protected:
    // The base fixture goes first because the later steps use its server. The demo's routes are
    // installed before signing in with the demo's own token and open id.
    void SetUp() override
    {
        NetworkTest::SetUp();
        useQuietSocket();
        devserver::demo::install(server);
        signIn(QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId));
    }
};

// The expected names, dates and counts are the demo's seeded data, so a change to that data has to
// be made here too.
TEST_F(DemoWorkspace, OpensAProjectWithItsRecordSessionsAndModels)
{
    const ProjectInfoModal info = await(ProjectAPI::info({{"id", "3105"}}));
    EXPECT_EQ(info.name, "新能源电池回收调研报告");
    EXPECT_EQ(info.endTime, "2025-08-15");
    EXPECT_EQ(info.delayEndTime, "2025-09-05");
    EXPECT_EQ(info.group.group_id, "g-3105");

    const SessionListModel sessions = await(ProjectMaterialAPI::getSessionList({{"project_id", "3106"}}));
    ASSERT_EQ(sessions.data.size(), 2);
    // The second session's id is safe to index because the ASSERT above ends the test unless there
    // are exactly two.
    const ChatItemListModel history = await(ProjectMaterialAPI::getHistoryList(
        {{"page", "1"}, {"size", "9999"}, {"project_id", "3106"}, {"project_p_id", sessions.data[1].id}}));
    ASSERT_EQ(history.data.size(), 2);
    EXPECT_EQ(history.data[1].role, "assistant");

    const Models models = await(ProjectMaterialAPI::getModels({{"project_id", "3106"}}));
    EXPECT_EQ(models.data.size(), 2);
    EXPECT_EQ(await(ProjectMaterialAPI::getProjectMaterialUsed({{"project_id", "3106"}})).chat_total, 64000);
    EXPECT_FALSE(await(FileWriteAPI::getReportlist({{"project_id", "3105"}})).empty());
}

TEST_F(DemoWorkspace, KeepsTheSessionsItCreatesRenamesCollectsAndDeletes)
{
    // The new id is carried as text through the rest of the test. Some calls name it "id", others
    // "project_p_id".
    const qint64 id = await(ProjectMaterialAPI::addSession(
        {{"prompt", ""}, {"name", "新会话"}, {"project_id", "3104"}, {"project_p_model", Json::object()}}));
    ASSERT_GT(id, 0);
    const QString sessionId = QString::number(id);
    EXPECT_TRUE(await(ProjectMaterialAPI::updateSession({{"id", sessionId}, {"name", "改名"}})));
    EXPECT_TRUE(await(ProjectMaterialAPI::collecSession({{"project_p_id", sessionId}, {"collect", 1}})));
    // Read back with a separate request, so the new name and the collected mark must have been
    // kept by the server, not just acknowledged.
    const SessionItemModel session = await(ProjectAPI::sessioInfo({{"project_p_id", sessionId}}));
    EXPECT_EQ(session.name, "改名");
    EXPECT_EQ(session.collect, 1);

    EXPECT_TRUE(await(ProjectMaterialAPI::delSession({{"id", sessionId}})));
    // An empty list also requires that project 3104 has no seeded sessions of its own.
    EXPECT_TRUE(await(ProjectMaterialAPI::getSessionList({{"project_id", "3104"}})).data.isEmpty());
    // Deleting the same session twice gives false rather than an exception, and the reason is left
    // on the overlay.
    EXPECT_FALSE(await(ProjectMaterialAPI::delSession({{"id", sessionId}})));
    EXPECT_EQ(Overlay::instance().text(), "会话不存在");
}

TEST_F(DemoWorkspace, AnswersTheOtherRoutesWithSuccess)
{
    EXPECT_TRUE(await(ProjectAPI::setTop({{"project_id", "3106"}, {"is_top", 0}})));
    // Compared with the demo's own list of people, so adding a person there needs no change here.
    EXPECT_EQ(await(ProjectAPI::getOrgMemberList()).size(), devserver::demo::people().size());
    EXPECT_EQ(await(ProjectAPI::getKg({{"project_id", "3106"}, {"page", 1}, {"size", 200}})).size(), 4); // seeded
    EXPECT_EQ(await(FileWriteAPI::getReportTree({{"report_id", "501"}})).at("list").size(), 9u); // the demo outline
}

} // namespace
