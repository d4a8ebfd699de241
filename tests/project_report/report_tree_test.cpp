// The outline helpers: linking a flat list into a forest, lookups, checked ids, subtree removal,
// the nested save list and the pane widths.
#include "pages/project_report/report_tree.h"

#include "utils/json_qt.h"

#include <gtest/gtest.h>

namespace {

ReportNodeList outlineOf(std::initializer_list<std::pair<const char*, const char*>> codes)
{
    ReportNodeList nodes;
    for (const auto& [code, pcode] : codes)
        nodes.push_back(std::make_shared<ReportNode>(ReportNode{ReportTaskModel{.code = QString::fromLatin1(code),
                                                                    .id = QString::fromLatin1(code),
                                                                    .pcode = QString::fromLatin1(pcode),
                                                                    .question = QString::fromLatin1(code)},
            {}}));
    return nodes;
}

// "a(b,c)" style text of a forest, for comparing shapes.
QString shapeOf(const ReportForest& forest)
{
    QStringList parts;
    for (const ReportNode* node : forest)
        parts << node->task.id
                + (node->children.empty() ? QString() : QLatin1Char('(') + shapeOf(node->children) + QLatin1Char(')'));
    return parts.join(QLatin1Char(','));
}

struct LinkCase {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> list;
    const char* shape;
};

TEST(ReportTree, LinksFlatListsIntoForests)
{
    const LinkCase cases[] = {
        {"roots by 0 and empty", {{"a", "0"}, {"b", ""}}, "a,b"},
        {"children keep list order", {{"a", "0"}, {"c", "a"}, {"b", "a"}}, "a(c,b)"},
        {"unknown parent is a root after earlier roots", {{"a", "0"}, {"x", "zz"}, {"b", "0"}}, "a,x,b"},
        {"child listed before its parent", {{"c", "a"}, {"a", "0"}}, "a(c)"},
        {"three levels", {{"a", "0"}, {"b", "a"}, {"c", "b"}, {"d", "a"}}, "a(b(c),d)"},
        {"own code as parent stays a root", {{"a", "a"}}, "a"},
    };
    for (const LinkCase& c : cases) {
        ReportNodeList nodes = outlineOf(c.list);
        EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QString::fromLatin1(c.shape)) << c.what;
    }
}

TEST(ReportTree, DuplicateCodesGiveTheChildrenToTheLaterNode)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"a", "0"}, {"b", "a"}});
    nodes[1]->task.id = QStringLiteral("a2");
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    EXPECT_EQ(shapeOf(forest), QStringLiteral("a,a2(b)"));
    // A relink replaces the old links.
    nodes[2]->task.pcode = QStringLiteral("0");
    EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QStringLiteral("a,a2,b"));
}

TEST(ReportTree, FindsAndCollectsInPreOrder)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}, {"c", "0"}, {"d", "a"}, {"e", "c"}});
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    EXPECT_EQ(report_tree::getNodeById(forest, QStringLiteral("e")), nodes[4].get());
    EXPECT_EQ(report_tree::getNodeById(forest, QStringLiteral("none")), nullptr);
    // Checked in the order e, d, b: collected a-b-d-c-e.
    for (int i : {4, 3, 1})
        nodes[size_t(i)]->task.checked = true;
    EXPECT_EQ(report_tree::getCheckedIds(forest), (QStringList{"b", "d", "e"}));
}

TEST(ReportTree, RemovesAWholeSubtree)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}, {"c", "b"}, {"d", "c"}, {"e", "0"}, {"f", "b"}});
    const ReportNodeList removed = report_tree::removeSubtree(nodes, QStringLiteral("b"));
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QStringLiteral("a,e"));
    EXPECT_TRUE(report_tree::removeSubtree(nodes, QStringLiteral("zz")).empty());
    // A pcode cycle ends.
    ReportNodeList cycle = outlineOf({{"x", "y"}, {"y", "x"}});
    EXPECT_EQ(report_tree::removeSubtree(cycle, QStringLiteral("x")).size(), 2u);
}

TEST(ReportTree, SavesNestedWithoutViewFlagsOrPositions)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}});
    nodes[1]->task.position = Json::array({Json::array({1, "x"})});
    nodes[1]->task.checked = true;
    const Json list = report_tree::toJson(ReportListToTreeUtil::listToTree(nodes));
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : list[0].items())
        keys.push_back(key);
    const std::vector<std::string> expected{"answer", "records", "auto", "code", "create_time", "creator", "deleted",
        "id", "open_id", "pcode", "project_id", "prompt", "question", "report_id", "sort", "source", "status", "step",
        "update_time", "updater", "user_id", "children"};
    EXPECT_EQ(keys, expected);
    ASSERT_EQ(list[0]["children"].size(), 1u);
    EXPECT_EQ(list[0]["children"][0]["code"], "b");
    EXPECT_FALSE(list[0]["children"][0].contains("position"));
    EXPECT_EQ(report_tree::toJson({}), Json::array());
}

TEST(ReportTree, PaneWidthsFollowTogglesAndDrags)
{
    PaneWidths widths = PaneWidths::defaults(1400);
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{350.0, 630.0, 420.0}));
    EXPECT_TRUE(widths.dragLeft(400, 580));
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{400.0, 580.0, 420.0}));
    widths.toggleLeft(1400);
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{0.0, 580.0, 820.0}));
    widths.toggleLeft(1400); // back to 350, taken from the chat
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{350.0, 580.0, 470.0}));
    widths.toggleCenter(1400);
    widths.toggleCenter(1400);
    EXPECT_EQ(widths.center, 840.0);
    EXPECT_FALSE(widths.dragRight(-1, 900));
    EXPECT_FALSE(widths.dragLeft(10, -0.5));
    EXPECT_EQ(widths.center, 840.0);
    EXPECT_EQ(PaneWidths::defaults(500).center, 0.0); // never below 0
}

} // namespace
