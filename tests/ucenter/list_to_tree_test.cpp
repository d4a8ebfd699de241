// The department forest from the server's flat list: roots, orphans, order, repeated ids.
#include "pages/organizational_management/list_to_tree.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// "name(child,child)" for each root, joined by " "; collapsed nodes are marked with "-".
std::string describeForest(const TreeForest& forest)
{
    // Nodes are written in the order they are stored and names are not escaped, so comparing two
    // texts checks order, nesting and the expanded flag together.
    std::string out;
    for (const auto& node : forest) {
        if (!out.empty())
            out += ' ';
        out += node->name.toStdString() + (node->isExpanded ? "" : "-");
        if (!node->children.empty())
            out += '(' + [&] {
                // The recursive call joins siblings with spaces, which become commas inside the
                // brackets: "x y(z)" turns into "x,y(z)". A space in a child's name would be
                // replaced as well, so the children expected in the cases have one-word names.
                std::string inner = describeForest(node->children);
                std::replace(inner.begin(), inner.end(), ' ', ',');
                return inner;
            }() + ')';
    }
    return out;
}

} // namespace

TEST(ListToTree, BuildsTheForestByTheRulesOfTheEdgeCases)
{
    // A node appears only if its chain of parents ends at a root. In the cycle case 1 and 2 name
    // each other and 3 names itself, so only "root" is left. For the repeated id, "new" replaces
    // "old" but stays ahead of "b", and c hangs below it.
    const struct {
        const char* name;
        const char* items;
        const char* forest;
    } cases[] = {
        {"empty", R"([])", ""},
        {"roots by pid 0, \"0\" and \"\"", R"([{"id":1,"pid":0,"name":"a"},{"id":2,"pid":"0","name":"b"},
            {"id":3,"pid":"","name":"c"}])",
            "a b c"},
        {"no pid or a null pid is no root", R"([{"id":1,"name":"a"},{"id":2,"pid":null,"name":"b"},
            {"id":3,"pid":1,"name":"under a"}])",
            ""},
        {"an orphan goes with its subtree", R"([{"id":1,"pid":0,"name":"a"},{"id":2,"pid":99,"name":"orphan"},
            {"id":3,"pid":2,"name":"under orphan"}])",
            "a"},
        {"a child before its parent", R"([{"id":2,"pid":"1","name":"child"},{"id":1,"pid":0,"name":"parent"}])",
            "parent(child)"},
        {"a repeated id: the later data at the first place",
            R"([{"id":1,"pid":0,"name":"old"},{"id":2,"pid":0,"name":"b"},{"id":1,"pid":0,"name":"new"},
            {"id":3,"pid":1,"name":"c"}])",
            "new(c) b"},
        {"ids as text: \"01\" is not 1", R"([{"id":1,"pid":0,"name":"a"},{"id":2,"pid":"01","name":"x"}])", "a"},
        {"a number parent matches a number id", R"([{"id":12,"pid":0,"name":"a"},{"id":13,"pid":12,"name":"b"}])",
            "a(b)"},
        {"children in first-seen order", R"([{"id":1,"pid":0,"name":"r"},{"id":3,"pid":1,"name":"x"},
            {"id":2,"pid":1,"name":"y"},{"id":4,"pid":2,"name":"z"}])",
            "r(x,y(z))"},
        {"expanded unless said otherwise", R"([{"id":1,"pid":0,"name":"a","isExpanded":false},
            {"id":2,"pid":0,"name":"b","isExpanded":"no"}])",
            "a- b"},
        {"a cycle is dropped", R"([{"id":1,"pid":2,"name":"a"},{"id":2,"pid":1,"name":"b"},
            {"id":3,"pid":3,"name":"self"},{"id":4,"pid":0,"name":"root"}])",
            "root"},
    };
    // A failed case is reported by its name and the rest still run.
    for (const auto& c : cases)
        EXPECT_EQ(describeForest(ListToTreeUtil::listToTree(Json::parse(c.items))), c.forest) << c.name;
}

TEST(ListToTree, ReadsTextFormsAndMissingNames)
{
    const TreeForest forest = ListToTreeUtil::listToTree(Json::parse(R"([{"pid":0},{"id":"7","pid":0,"name":5}])"));
    ASSERT_EQ(forest.size(), 2u);
    // An entry without an id is kept under the text "null", while a missing name becomes empty.
    // Numbers are read as their text, so the name 5 gives "5".
    EXPECT_EQ(forest[0]->id, QStringLiteral("null"));
    EXPECT_EQ(forest[0]->name, QString());
    EXPECT_EQ(forest[0]->pid, QStringLiteral("0"));
    EXPECT_EQ(forest[1]->id, QStringLiteral("7"));
    EXPECT_EQ(forest[1]->name, QStringLiteral("5"));
    // find returns a pointer to the node the forest owns, not to a copy, so it is valid only as
    // long as the forest.
    EXPECT_EQ(ListToTreeUtil::find(forest, QStringLiteral("7")), forest[1].get());
}
