// The outline on the page's controller: loading and linking the demo outline, adding, renaming,
// editing points and deleting with the whole outline saved, and a refused save.
#include "report_fixture.h"

#include "devserver/reply.h"

namespace {

using devserver::Reply;

// The nodes of a posted nested list in pre-order: "question@depth".
QStringList postedShape(const Json& list, int depth = 0)
{
    QStringList out;
    for (const Json& node : list) {
        // A node without a question yields an empty name instead of an exception, so a malformed
        // post shows up in the comparison.
        out << QString::fromStdString(node.value("question", std::string())) + QLatin1Char('@')
                + QString::number(depth);
        // Appending the children right after their parent gives the pre-order; a node without
        // children passes an empty array, which ends the recursion.
        out << postedShape(node.value("children", Json::array()), depth + 1);
    }
    return out;
}

TEST_F(ReportTest, LoadsTheOutlineAndItsTitle)
{
    openPage();
    // The flat list counts every node, the tree only its roots: chapter one with two sections,
    // chapter two with four nodes below it, and chapter three make 3 + 5 + 1 = 9.
    EXPECT_EQ(logic->nodeList.size(), 9u);
    ASSERT_EQ(logic->nodeTree.size(), 3u);
    EXPECT_EQ(logic->nodeTree[1]->children[0]->children.size(), 2u);
    EXPECT_EQ(logic->reportInfo["title"], "新能源电池回收调研报告");
    const auto trees = server.requestsTo(QString::fromLatin1(kTreePath));
    ASSERT_EQ(trees.size(), 1);
    EXPECT_EQ(trees[0].query.queryItemValue("report_id"), QStringLiteral("501"));
    EXPECT_EQ(logic->logList.size(), 2u);
    EXPECT_EQ(logic->experts.empty(), false);
    // The generation form starts with the first expert already chosen.
    EXPECT_EQ(logic->outlineForm["expert_id"], logic->experts[0]["value"]);
}

TEST_F(ReportTest, AddsRenamesAndDeletesWithTheWholeOutlineSaved)
{
    openPage();
    // addReportNode takes its parent from menuNode and its name from addNodeText, so both are set
    // before the call.
    logic->menuNode = shared(QStringLiteral("2.2 政策环境"));
    logic->addNodeText = QStringLiteral("2.2.1 地方补贴");
    ASSERT_TRUE(testing_support::await(logic->addReportNode()));
    const auto getSn = server.requestsTo(QStringLiteral("/app/base/getSn"));
    ASSERT_EQ(getSn.size(), 1);
    // queryItemValue gives an empty string for a missing item too, so this holds whether the
    // prefix is sent empty or left out.
    EXPECT_EQ(getSn[0].query.queryItemValue("prefix"), QString());
    ReportNode* added = node(QStringLiteral("2.2.1 地方补贴"));
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->task.id.isEmpty());
    // One serial serves as both the id and the code.
    EXPECT_EQ(added->task.id, added->task.code);
    EXPECT_EQ(node(QStringLiteral("2.2 政策环境"))->children.back(), added); // last child
    auto edits = server.requestsTo(QString::fromLatin1(kEditPath));
    ASSERT_EQ(edits.size(), 1);
    Json body = Json::parse(edits[0].body.toStdString());
    // Key order matters here: sorted keys would put "list" first, so this passes only while the
    // body keeps insertion order and report_id goes in first.
    EXPECT_EQ(body.begin().key(), "report_id");
    EXPECT_EQ(body["report_id"], "501");
    EXPECT_EQ(body["project_id"], "p-1");
    // Depth counts from 0 at the chapters, so a child of section 2.2 is at 2.
    EXPECT_TRUE(postedShape(body["list"]).contains(QStringLiteral("2.2.1 地方补贴@2")));

    logic->menuNode = shared(QStringLiteral("三、结论与建议"));
    logic->editNodeText = QStringLiteral("三、结论");
    ASSERT_TRUE(testing_support::await(logic->editReportNode()));
    EXPECT_NE(node(QStringLiteral("三、结论")), nullptr);

    // Deleting the selected chapter's ancestor removes the subtree and clears the selection.
    logic->nodeClick(shared(QStringLiteral("2.1.1 动力电池退役量")));
    // Without a real selection first, the empty id checked after the delete would prove nothing.
    ASSERT_EQ(logic->selectedNode->task.question, QStringLiteral("2.1.1 动力电池退役量"));
    logic->menuNode = shared(QStringLiteral("二、市场分析"));
    ASSERT_TRUE(testing_support::await(logic->delReportNode()));
    // A cleared selection is a blank node with an empty id, not a null pointer, so readers can go
    // on dereferencing it.
    EXPECT_TRUE(logic->selectedNode->task.id.isEmpty());
    edits = server.requestsTo(QString::fromLatin1(kEditPath));
    body = Json::parse(edits.last().body.toStdString());
    EXPECT_EQ(
        postedShape(body["list"]), (QStringList{"一、项目概述@0", "1.1 项目背景@1", "1.2 研究目标@1", "三、结论@0"}));
    // The demo keeps the edits.
    testing_support::await(logic->getReportTree());
    // Nine nodes loaded, one added, and six removed with chapter two (its original five and the
    // new 2.2.1) leave four.
    EXPECT_EQ(logic->nodeList.size(), 4u);
}

TEST_F(ReportTest, ARefusedSaveShowsOnlyTheServersMessageAndReloads)
{
    openPage();
    logic->menuNode = shared(QStringLiteral("1.1 项目背景"));
    server.answer("POST", QString::fromLatin1(kEditPath), Reply::failure(1, "大纲保存失败"));
    // Taken before the save, because opening the page has already loaded the tree; the reload must
    // raise the count by one.
    const int loads = int(server.requestsTo(QString::fromLatin1(kTreePath)).size());
    EXPECT_FALSE(testing_support::await(logic->editReportNodePrompt(QStringLiteral("新要点"))));
    EXPECT_EQ(toast(), QStringLiteral("大纲保存失败"));
    EXPECT_TRUE(received(QString::fromLatin1(kTreePath), loads + 1));
    // Polled, because a reload request reaching the server does not mean its reply is applied yet.
    // The null check comes first in case the node cannot be found meanwhile.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return node(QStringLiteral("1.1 项目背景")) != nullptr
            && node(QStringLiteral("1.1 项目背景"))->task.prompt.isEmpty();
    }));

    // A failed serial adds nothing.
    server.answer("GET", QStringLiteral("/app/base/getSn"), Reply::failure(1, "序列号生成失败"));
    // The serial is fetched before a node is made, so a refusal has to leave the list at its old
    // size.
    const size_t before = logic->nodeList.size();
    EXPECT_FALSE(testing_support::await(logic->addReportNode()));
    EXPECT_EQ(logic->nodeList.size(), before);
}

TEST_F(ReportTest, PointsEditToastsOnlyAfterASave)
{
    openPage();
    logic->menuNode = shared(QStringLiteral("1.1 项目背景"));
    EXPECT_TRUE(testing_support::await(logic->editReportNodePrompt(QStringLiteral("写清楚背景"))));
    EXPECT_EQ(toast(), QStringLiteral("编辑成功"));
    EXPECT_EQ(node(QStringLiteral("1.1 项目背景"))->task.prompt, QStringLiteral("写清楚背景"));
}

TEST_F(ReportTest, OutlineSavesRunOneAtATimeAndTheNewestWins)
{
    openPage();
    server.answer("POST", QString::fromLatin1(kEditPath), Reply::envelope(std::nullopt));
    ReportNode* background = node(QStringLiteral("1.1 项目背景"));
    // QCoro tasks start running when called, so each save is under way before the next rename,
    // although nothing is awaited until all three exist.
    auto first = logic->updateReport();
    background->task.question = QStringLiteral("背景 2");
    auto second = logic->updateReport();
    background->task.question = QStringLiteral("背景 3");
    auto third = logic->updateReport();
    // Awaited newest first. The second save, which is never posted itself, must still finish and
    // report success.
    EXPECT_TRUE(testing_support::await(std::move(third)));
    EXPECT_TRUE(testing_support::await(std::move(second)));
    EXPECT_TRUE(testing_support::await(std::move(first)));
    const auto edits = server.requestsTo(QString::fromLatin1(kEditPath));
    ASSERT_EQ(edits.size(), 2); // the first, then only the newest
    // The second request carries "背景 3"; "背景 2" was overtaken while the first save was still
    // running.
    EXPECT_TRUE(postedShape(Json::parse(edits[1].body.toStdString())["list"]).contains(QStringLiteral("背景 3@1")));
}

TEST_F(ReportTest, CheckedIdsAreRecollectedAfterAReload)
{
    openPage();
    // Checked in the reverse of outline order, while the ids below must come out in outline order.
    node(QStringLiteral("2.2 政策环境"))->task.checked = true;
    node(QStringLiteral("1.1 项目背景"))->task.checked = true;
    logic->updateCheckedIds();
    EXPECT_EQ(logic->reportTaskIds,
        (QStringList{node(QStringLiteral("1.1 项目背景"))->task.id, node(QStringLiteral("2.2 政策环境"))->task.id}));
    testing_support::await(logic->getReportTree());
    // The reloaded outline carries no checks, so ids kept from before would name tasks that no
    // longer look checked.
    EXPECT_TRUE(logic->reportTaskIds.isEmpty());
}

} // namespace
