// The outline helpers: linking a flat list into a forest, lookups, checked ids, subtree removal,
// the nested save list and the pane widths.
#include "pages/project_report/report_tree.h"

#include "utils/json_qt.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds small outlines in memory and checks the helpers on them, with no page or server. Pairs of
// code and parent code become a flat list of shared nodes, listToTree links that list by those
// codes, and the forest is then printed as text, searched or turned into JSON. The code doubles as
// id and question, so a printed shape reads as the codes of its case. The pane width cases stand
// apart: they work on plain numbers, with no widget involved.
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

// `list` only refers to its pairs and does not own them, so a case is to be initialised in place
// from braces, as in the table below.
struct LinkCase {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> list;
    const char* shape;
};

TEST(ReportTree, LinksFlatListsIntoForests)
{
    // "0", an empty text, an unknown code and the node's own code all make a root, placed by its
    // position in the list. A child may come before its parent, so linking cannot rely on having
    // met the parent already.
    const LinkCase cases[] = {
        {"roots by 0 and empty", {{"a", "0"}, {"b", ""}}, "a,b"},
        {"children keep list order", {{"a", "0"}, {"c", "a"}, {"b", "a"}}, "a(c,b)"},
        {"unknown parent is a root after earlier roots", {{"a", "0"}, {"x", "zz"}, {"b", "0"}}, "a,x,b"},
        {"child listed before its parent", {{"c", "a"}, {"a", "0"}}, "a(c)"},
        {"three levels", {{"a", "0"}, {"b", "a"}, {"c", "b"}, {"d", "a"}}, "a(b(c),d)"},
        {"own code as parent stays a root", {{"a", "a"}}, "a"},
    };
    for (const LinkCase& c : cases) {
        // Kept in a variable because the forest holds plain pointers to these nodes; they must
        // live until the shape is printed.
        ReportNodeList nodes = outlineOf(c.list);
        EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QString::fromLatin1(c.shape)) << c.what;
    }
}

TEST(ReportTree, DuplicateCodesGiveTheChildrenToTheLaterNode)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"a", "0"}, {"b", "a"}});
    // Both nodes have the code "a", so the second gets another id to tell them apart in the
    // printed shape. "b" then hangs under "a2", and the first stays childless.
    nodes[1]->task.id = QStringLiteral("a2");
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    EXPECT_EQ(shapeOf(forest), QStringLiteral("a,a2(b)"));
    // A relink replaces the old links.
    nodes[2]->task.pcode = QStringLiteral("0");
    // Links the same nodes a second time; if old children were not dropped, "b" would still show
    // under "a2" as well as at the root.
    EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QStringLiteral("a,a2,b"));
}

TEST(ReportTree, FindsAndCollectsInPreOrder)
{
    // Links to a(b,d),c(e), although "d" stands after "c" in the list.
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}, {"c", "0"}, {"d", "a"}, {"e", "c"}});
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    // The result is the list's own node, not a copy, so changes made through it reach the outline.
    EXPECT_EQ(report_tree::getNodeById(forest, QStringLiteral("e")), nodes[4].get());
    EXPECT_EQ(report_tree::getNodeById(forest, QStringLiteral("none")), nullptr);
    // Checked in the order e, d, b: collected a-b-d-c-e.
    for (int i : {4, 3, 1})
        nodes[size_t(i)]->task.checked = true;
    EXPECT_EQ(report_tree::getCheckedIds(forest), (QStringList{"b", "d", "e"}));
}

TEST(ReportTree, RemovesAWholeSubtree)
{
    // Links to a(b(c(d),f)),e. Removing "b" takes b, c, d and f, which do not stand together in
    // the list, as "e" lies between "d" and "f".
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}, {"c", "b"}, {"d", "c"}, {"e", "0"}, {"f", "b"}});
    // Works from the parent codes in the flat list, as nothing has been linked yet, and both
    // shrinks `nodes` and returns what it took out.
    const ReportNodeList removed = report_tree::removeSubtree(nodes, QStringLiteral("b"));
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_EQ(shapeOf(ReportListToTreeUtil::listToTree(nodes)), QStringLiteral("a,e"));
    EXPECT_TRUE(report_tree::removeSubtree(nodes, QStringLiteral("zz")).empty());
    // A pcode cycle ends.
    ReportNodeList cycle = outlineOf({{"x", "y"}, {"y", "x"}});
    // Each is the other's parent, so the walk has to take every node once and stop at two.
    EXPECT_EQ(report_tree::removeSubtree(cycle, QStringLiteral("x")).size(), 2u);
}

TEST(ReportTree, SavesNestedWithoutViewFlagsOrPositions)
{
    ReportNodeList nodes = outlineOf({{"a", "0"}, {"b", "a"}});
    // Filled in on the child, so that leaving it out of the saved JSON is not merely the result of
    // an empty value.
    nodes[1]->task.position = Json::array({Json::array({1, "x"})});
    nodes[1]->task.checked = true;
    const Json list = report_tree::toJson(ReportListToTreeUtil::listToTree(nodes));
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : list[0].items())
        keys.push_back(key);
    // The order is compared along with the names, and "children" comes last.
    const std::vector<std::string> expected{"answer", "records", "auto", "code", "create_time", "creator", "deleted",
        "id", "open_id", "pcode", "project_id", "prompt", "question", "report_id", "sort", "source", "status", "step",
        "update_time", "updater", "user_id", "children"};
    EXPECT_EQ(keys, expected);
    ASSERT_EQ(list[0]["children"].size(), 1u);
    EXPECT_EQ(list[0]["children"][0]["code"], "b");
    EXPECT_FALSE(list[0]["children"][0].contains("position"));
    // An empty forest must give an empty array; a default-made Json value would be null and not
    // equal to it.
    EXPECT_EQ(report_tree::toJson({}), Json::array());
}

TEST(ReportTree, PaneWidthsFollowTogglesAndDrags)
{
    // The outline starts at 350 and the chat at 420, and the editor gets the rest: 1400 - 770 =
    // 630. At 500 the rest would be negative, hence the 0 at the end of this test.
    PaneWidths widths = PaneWidths::defaults(1400);
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{350.0, 630.0, 420.0}));
    // Takes the new widths of the panes on both sides of the handle. Their sum stays 980, so the
    // chat is not touched.
    EXPECT_TRUE(widths.dragLeft(400, 580));
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{400.0, 580.0, 420.0}));
    widths.toggleLeft(1400);
    // The chat takes over the closed outline's 400: 420 + 400 = 820.
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{0.0, 580.0, 820.0}));
    widths.toggleLeft(1400); // back to 350, taken from the chat
    EXPECT_EQ((std::array{widths.left, widths.center, widths.right}), (std::array{350.0, 580.0, 470.0}));
    widths.toggleCenter(1400);
    widths.toggleCenter(1400);
    // Reopened, the editor gets 60 percent of 1400, not the 580 it had before closing.
    EXPECT_EQ(widths.center, 840.0);
    // A negative width on either side refuses the whole drag, and the editor's width checked below
    // stays 840.
    EXPECT_FALSE(widths.dragRight(-1, 900));
    EXPECT_FALSE(widths.dragLeft(10, -0.5));
    EXPECT_EQ(widths.center, 840.0);
    EXPECT_EQ(PaneWidths::defaults(500).center, 0.0); // never below 0
}

// Placed, each pane keeps its least width or gives way whole: the side panes for the chat's
// preview, the chat (to its strip) for the panes the user opened.
TEST(ReportTree, PlacedPanesKeepTheirLeastOrGiveWayWhole)
{
    // Comes to 320 + 426 = 746, the chat width expected in the rows with the preview open.
    constexpr double preview = PaneWidths::kLeastChat + 426;
    // `wanted` is what toggles and drags asked for, `shown` what fits. With 1016 and the preview
    // open, the chat takes 746; the 270 left go to the outline, and the editor closes. With 792
    // and the editor opened, chat and editor take 320 and 200, and the outline gets 272. Where the
    // chat gives way it keeps a strip of 30, as in 350 + 312 + 30 = 692.
    const struct {
        const char* what;
        PaneWidths wanted;
        double available;
        double chatLeast;
        std::array<double, 3> shown;
    } cases[] = {
        {"1600, the defaults", PaneWidths::defaults(1592), 1592, 320, {350, 822, 420}},
        {"1600, the preview open", PaneWidths::defaults(1592), 1592, preview, {350, 496, 746}},
        {"1024, the preview open", PaneWidths::defaults(1016), 1016, preview, {270, 0, 746}},
        {"900, the editor closed", PaneWidths::defaults(892), 892, 320, {350, 0, 542}},
        {"800, the editor closed", PaneWidths::defaults(792), 792, 320, {350, 0, 442}},
        {"800, the editor opened", {350, 475.2, 0}, 792, 320, {272, 200, 320}},
        {"700, the editor opened", {350, 415.2, 0}, 692, 320, {350, 312, 30}},
        {"420, the chat alone", PaneWidths::defaults(412), 412, 320, {0, 0, 412}},
        {"420, the editor opened", {0, 247.2, 0}, 412, 320, {0, 382, 30}},
        {"420, then the outline", {350, 247.2, 0}, 412, 320, {352, 30, 30}},
        {"420, the preview open", {350, 247.2, 0}, 412, preview, {0, 0, 412}},
    };
    for (const auto& [what, wanted, available, chatLeast, shown] : cases) {
        // The wanted widths are left as they were, so a wider window can show them again.
        const PaneWidths placed = wanted.placed(available, chatLeast);
        // Rounded, because wanted widths such as 475.2 can leave fractions, while the table holds
        // whole pixels.
        EXPECT_EQ((std::array{std::round(placed.left), std::round(placed.center), std::round(placed.right)}), shown)
            << what;
    }
    PaneWidths widths = PaneWidths::defaults(1392);
    EXPECT_FALSE(widths.dragLeft(150, 830)); // no pane below its least
    EXPECT_FALSE(widths.dragRight(150, 690));
    // The second number is the chat's width, and 300 is below its least of 320.
    EXPECT_FALSE(widths.dragRight(540, 300));
    EXPECT_TRUE(widths.dragLeft(200, 780));
}

} // namespace
