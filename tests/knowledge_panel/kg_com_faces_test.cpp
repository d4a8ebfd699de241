// The expert and picker faces of the knowledge panel: their endpoints and keys, their header,
// which live events they take, and the picker's local ticks handed to its page.
#include "knowledge_panel_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_com_header.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"
#include "components/file_write/chat/components/kg_com/kg_layer_section.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using devserver::Reply;
using kg_test::file;

// Sets up the two expert faces, which differ in their endpoint paths and in the key that marks a
// file's owner.
class KgExpertPanel : public KgPanelTest {
protected:
    // The replies must be in place before open(), because the panel sends its loads on opening.
    // File 1 comes with the core list, file 2 with the important chats, and file 3 from the thread
    // endpoint, still in the state "start".
    KgCom* expertPanel(bool outline)
    {
        const QString kind = outline ? QStringLiteral("outline_expert") : QStringLiteral("expert");
        const char* key = outline ? "outline_expert_id" : "expert_id";
        server.answer("GET", QStringLiteral("/im-p/api/v1/%1/kg/obj").arg(kind),
            Reply::envelope(Json{{"core", {file(1, 1, 1, {{key, "E"}, {"project_id", ""}})}},
                {"important_chat", {file(2, 0, 0, {{key, "E"}})}}}));
        server.answer("GET", kg_test::kThreadPath,
            Reply::envelope(Json{{"x", {{"status", "start"}, {"data", file(3, 3, 0, {{key, "E"}})}}}}));
        server.answer("POST", QStringLiteral("/im-p/api/v1/%1/kg/delete").arg(kind), Reply::envelope(std::nullopt));
        return open(KgCom::kgComOutlineExpert(QStringLiteral("E"), QString(), outline));
    }
};

TEST_F(KgExpertPanel, LoadsByItsOwnKeysAndShowsTheReducedHeader)
{
    for (bool outline : {false, true}) {
        // Without this the second round would also count the first one's requests, and the checks
        // for exactly one would fail.
        server.clearRequests();
        KgCom* panel = expertPanel(outline);
        const QString kind = outline ? QStringLiteral("outline_expert") : QStringLiteral("expert");
        const auto lists = server.requestsTo(QStringLiteral("/im-p/api/v1/%1/kg/obj").arg(kind));
        ASSERT_EQ(lists.size(), 1);
        // The list is asked for with "expert_id" on both faces; the outline face differs here only
        // in its path. The thread request below does use each face's own key.
        EXPECT_EQ(lists[0].query.queryItemValue("expert_id"), QStringLiteral("E"));
        const auto threads = server.requestsTo(kg_test::kThreadPath);
        ASSERT_EQ(threads.size(), 1);
        EXPECT_EQ(threads[0].query.queryItemValue(outline ? "outline_expert_id" : "expert_id"), QStringLiteral("E"));
        EXPECT_TRUE(server.requestsTo(kg_test::kUsagePath).isEmpty());
        EXPECT_TRUE(server.requestsTo(kg_test::kInfoPath).isEmpty());

        EXPECT_EQ(panel->header()->findChild<QLabel*>(QStringLiteral("kgTitle"))->text(), QStringLiteral("专家知识库"));
        EXPECT_NE(panel->header()->findChild<QPushButton*>(QStringLiteral("kgBatchAdd")), nullptr);
        EXPECT_EQ(panel->header()->findChild<QPushButton*>(QStringLiteral("kgMenu")), nullptr);
        EXPECT_EQ(panel->findChild<QCheckBox*>(QStringLiteral("kgFileBox")), nullptr);
        EXPECT_EQ(panel->section(3)->files(), nullptr); // the important chats are held, not drawn
        EXPECT_EQ(panel->state()->kgData[3].size(), 1u);
        // This is file 3, which came from the threads and not from the list. Its level 3 puts it
        // at index 2, as a file of level 2 goes to index 1.
        EXPECT_EQ(panel->state()->kgData[2].size(), 1u);

        // Events count on the panel's own key only.
        const char* other = outline ? "expert_id" : "outline_expert_id";
        const char* own = outline ? "outline_expert_id" : "expert_id";
        // The same file id with the other face's key: matching by id alone would turn the status
        // to "success".
        fire("onAnyKgCom",
            jsonText(Json{{"event", "thread_project_kg"},
                {"data", {{"status", "success"}, {"data", file(3, 3, 0, {{other, "E"}})}}}}));
        // Nothing is expected to change, so there is no condition to wait for; the queue is
        // emptied before the status is read.
        testing_support::deliverQueued();
        EXPECT_EQ(kg_file::status(panel->state()->kgData[2][0]), QStringLiteral("start"));
        fire("onAnyKgCom",
            jsonText(Json{{"event", "thread_project_kg"},
                {"data", {{"status", "failed"}, {"data", file(3, 3, 0, {{own, "E"}})}}}}));
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return kg_file::status(panel->state()->kgData[2][0]) == QStringLiteral("failed"); }));
        // Asserted first, since the next line uses the card.
        ASSERT_TRUE(panel->section(2)->card(0));
        EXPECT_EQ(panel->section(2)->card(0)->failureTip(), QStringLiteral("处理失败"));
    }
}

TEST_F(KgExpertPanel, CreatesActiveWithoutAProjectAndDeletesWithTheGrant)
{
    KgCom* panel = expertPanel(true);
    KgComState& state = *panel->state();
    // Setting the grant directly spares the password step; it comes back as "power_uuid" in the
    // deletion.
    state.powerUuid = QStringLiteral("grant-1");
    // The reply holds a file of level 2, so it appears at index 1 of the state's lists.
    server.answer("POST", kg_test::kCreatePath,
        Reply::envelope(Json{{"status", "start"}, {"data", file(9, 2, 1, {{"outline_expert_id", "E"}})}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("abc");
    // Closing writes out the buffered bytes before the upload reads the file.
    out.close();
    // This call is not awaited, so the wait below tells when the reply has arrived.
    state.createProjectMaterial(QStringLiteral("x.txt"), path, 2, 3);
    ASSERT_TRUE(testing_support::waitUntil([&] { return state.kgData[1].size() == 1; }));
    // The expert's file: no project, the outline expert as owner, active.
    const Json created = server.requestsTo(kg_test::kCreatePath)[0].json();
    // value() gives null for an absent key instead of throwing, so this also proves that the empty
    // project id is really sent.
    EXPECT_EQ(created.value("project_id", Json()), "");
    EXPECT_EQ(created.value("outline_expert_id", Json()), "E");
    EXPECT_FALSE(created.contains("expert_id"));
    EXPECT_EQ(created.value("name", Json()), "x.txt");
    EXPECT_EQ(created.value("level", Json()), 2);
    EXPECT_EQ(created.value("active", Json()), 1);
    EXPECT_TRUE(server.requestsTo(kg_test::kUsagePath).isEmpty());

    testing_support::await(state.delFile(state.kgData[0][0], 0));
    // The numeric id 1 is sent as the string "1", and the list is named "expert_kg_ids" for the
    // outline expert too.
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/outline_expert/kg/delete")[0].json().dump(),
        R"({"expert_kg_ids":["1"],"power_uuid":"grant-1"})");
}

TEST_F(KgPanelTest, PickerTicksItsIdsAndHandsEveryChangeToThePage)
{
    // The number 7 and the string "7" are two different files here, so ticks must compare ids with
    // their type.
    answerLoads(Json{{"core", {file(7, 1, 0), file("7", 1, 1)}}, {"special", {file(8, 2, 1), file(9, 2, 0)}}});
    std::vector<Json> handed;
    KgCom* picker = open(KgCom::kgComSelect(
        QStringLiteral("p-1"), Json::array({7, 9}), [] {}, [&](const Json& ids) { handed.push_back(ids); }));
    KgComState& state = *picker->state();
    EXPECT_TRUE(server.requestsTo(kg_test::kThreadPath).isEmpty());
    EXPECT_TRUE(server.requestsTo(kg_test::kUsagePath).isEmpty());
    // The ticks follow the ids given on opening and not the flag in each file's third argument: 7
    // and 9 have 0 there and are ticked, while "7" and 8 have 1 and are not.
    EXPECT_EQ(state.selectedIds(), Json::array({7, 9}));
    // The page already knows the ids it passed in, so opening hands nothing back.
    EXPECT_TRUE(handed.empty());
    // The first two lists are each ticked in part, so they are false. The other two are empty, and
    // an empty list counts as wholly ticked.
    EXPECT_EQ(state.kgDataSelectAll, (std::array<bool, 4>{false, false, true, true}));

    testing_support::await(state.checkChange(0, 1)); // ticks "7"
    ASSERT_EQ(handed.size(), 1u);
    // The ids come in the order of the lists, not of the ticking: "7" was ticked last but stands
    // before 9.
    EXPECT_EQ(handed.back(), Json::array({7, "7", 9}));
    testing_support::await(state.selecAllCheckChange(1)); // ticks 8 too
    EXPECT_EQ(handed.back(), Json::array({7, "7", 8, 9}));
    // Ticking stays local to the picker; the endpoint for activating files is not called.
    EXPECT_TRUE(server.requestsTo(kg_test::kActivePath).isEmpty());

    // Changes the page did not make reach it too.
    fire("onAnyKgCom",
        jsonText(Json{{"event", "thread_project_kg"}, {"data", {{"status", "success"}, {"data", file(8, 2, 0)}}}}));
    // The event brings file 8 with a 0 as its third argument, which takes its tick away and leaves
    // the other three.
    ASSERT_TRUE(testing_support::waitUntil([&] { return handed.back() == Json::array({7, "7", 9}); }));
    // The filter's result replaces the whole selection: 7, "7" and 9 lose their ticks and only 8
    // has one.
    fire("endAutoFilter", QStringLiteral("[8]"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return handed.back() == Json::array({8}); }));
    // The end of the filter also sends one request that sets "auto_filter" to 0 for the project.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kPromptPath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kg_test::kPromptPath)[0].json().dump(), R"({"project_id":"p-1","auto_filter":0})");

    // The picker has no header and its rows no preview, rename or delete.
    EXPECT_FALSE(picker->header()->isVisibleTo(picker));
    EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("kgRename")), nullptr);
}

} // namespace
