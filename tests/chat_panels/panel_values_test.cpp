// The chat panels' pure rules: the geometry of the panel and of the floating window, the branch
// navigator, the amendment's task states and edit points, the history's lines, the chips' veils
// and the code tiles' tags.
#include "components/amendment/chat/amendment_progress_view.h"
#include "components/amendment/chat/compoents/amendment_history_view.h"
#include "components/chat/code_card.h"
#include "components/chat/message_card.h"
#include "components/chat/panel_layout.h"
#include "components/chat_engine/branch_nav.h"
#include "components/drag_dialog/panel_geometry.h"

#include <gtest/gtest.h>

TEST(PanelLayout, PaneInsetToolbarAnchorAndDragBand)
{
    // The first argument tells whether the pane is open: a closed one leaves a fixed margin of 10,
    // an open one on a wide enough host the pane's own 540.
    EXPECT_EQ(panel_layout::columnRightInset(true, 1200), 540);
    EXPECT_EQ(panel_layout::columnRightInset(false, 1200), 10);
    // A host too narrow for the pane and a conversation beside it: the pane takes the host.
    struct Host {
        int width;
        int pane;
        int inset;
    };
    // The switch lies between 859 and 860, where 860 - 540 leaves 320 for the conversation. One
    // pixel less and the pane spans the whole host, while the inset falls back to the 10 of a
    // closed pane, so both functions must switch at the same width.
    for (const Host& host :
        {Host{1200, 540, 540}, Host{860, 540, 540}, Host{859, 859, 10}, Host{750, 750, 10}, Host{504, 504, 10}})
        EXPECT_EQ(std::pair(panel_layout::paneWidth(host.width), panel_layout::columnRightInset(true, host.width)),
            std::pair(host.pane, host.inset))
            << host.width;
    // The default offset is (-120, +20): 300 - 120 = 180 and 200 + 20 = 220.
    EXPECT_EQ(panel_layout::toolBarPosition(QPointF(300, 200)), QPointF(180, 220));
    // The external-information panel's, unclamped: 100 px from the window's left edge gives -60.
    EXPECT_EQ(panel_layout::toolBarPosition(QPointF(100, 200), panel_layout::kEicToolBarOffset), QPointF(-60, 170));
    struct Band {
        double y;
        int direction;
    };
    // For a height of 900 the lower edge is 0.8 * 900 = 720, which itself still counts as neutral.
    // The upper edge is only bracketed: 27 gives -1 and 45 already gives 0.
    for (const Band& band : {Band{27, -1}, Band{45, 0}, Band{450, 0}, Band{720, 0}, Band{721, 1}})
        EXPECT_EQ(panel_layout::dragDirection(band.y, 900), band.direction) << band.y;
}

TEST(PanelGeometry, ShrinksToTheWindowFirstThenKeepsThePanelInside)
{
    struct Fit {
        std::optional<QPointF> saved;
        QSizeF size;
        QPointF position;
        QSizeF fitted;
    };
    const QSizeF window(1400, 900);
    // An oversized panel shrinks to the window less 50 each way, 1350 x 850. The size must be
    // settled before the position: clamped at 2000 wide, the saved x of 10 would face a limit of
    // 1400 - 2000 = -600. Without a saved position the panel is centred, (1400 - 300) / 2 = 550; a
    // saved one is held between 0 and window less size, so 1300 becomes 1400 - 300 = 1100.
    for (const Fit& fit : {
             Fit{QPointF(10, 20), QSizeF(2000, 1500), QPointF(10, 20), QSizeF(1350, 850)},
             Fit{std::nullopt, QSizeF(2000, 1500), QPointF(25, 25), QSizeF(1350, 850)},
             Fit{QPointF(1300, 800), QSizeF(300, 200), QPointF(1100, 700), QSizeF(300, 200)},
             Fit{QPointF(-40, -5), QSizeF(300, 200), QPointF(0, 0), QSizeF(300, 200)},
             Fit{std::nullopt, QSizeF(300, 200), QPointF(550, 350), QSizeF(300, 200)},
         }) {
        const auto placed = panel_geometry::fitToWindow(fit.saved, fit.size, window);
        EXPECT_EQ(placed.size, fit.fitted);
        EXPECT_EQ(placed.position, fit.position);
    }
}

TEST(BranchNavigator, PanelRuleByRolePlaceAndCount)
{
    using chat_card::ArrowRule;
    // The place counts from 1, and 0 means not found among the siblings.
    struct Arrows {
        bool question;
        int place;
        int count;
        bool panel;
        bool workspace;
    };
    // The two rules part only at place 0 with several siblings, where each shows what the other
    // hides. A count of 1 hides the navigator under both.
    for (const Arrows& a : {
             Arrows{false, 0, 3, false, true}, // an answer not among its siblings
             Arrows{true, 0, 3, true, false}, // a question shows "0/3"
             Arrows{false, 1, 3, true, true},
             Arrows{true, 2, 2, true, true},
             Arrows{false, 1, 1, false, false},
             Arrows{true, 0, 1, false, false},
         }) {
        EXPECT_EQ(chat_card::navigatorShown(ArrowRule::Panel, a.question, a.place, a.count), a.panel);
        EXPECT_EQ(chat_card::navigatorShown(ArrowRule::Workspace, a.question, a.place, a.count), a.workspace);
    }
    // The empty pieces, between the doubled underscores and after the last one, are dropped.
    EXPECT_EQ(branch_nav::siblings(QStringLiteral("12__15_")), (QStringList{"12", "15"}));
}

TEST(AmendmentProgress, TaskStatesLinesAndTexts)
{
    using amendment_progress::TaskState;
    struct Task {
        int n;
        int step;
        bool failed;
        TaskState state;
        const char* line;
    };
    // A task below the current step is done and one above it is still to come; the failure flag
    // decides only for the task at the step. Step 5 lies past task 4, which makes that one done
    // too. Task 4 draws no visible line in either state.
    for (const Task& t : {
             Task{1, 2, false, TaskState::Done, "#00B42A"},
             Task{2, 2, false, TaskState::Running, "#EEEEEE"},
             Task{2, 2, true, TaskState::Failed, "#EEEEEE"},
             Task{3, 2, false, TaskState::ToCome, "#EEEEEE"},
             Task{4, 5, false, TaskState::Done, "transparent"},
             Task{4, 2, false, TaskState::ToCome, "transparent"},
         }) {
        EXPECT_EQ(amendment_progress::taskState(t.n, t.step, t.failed), t.state) << t.n << "@" << t.step;
        EXPECT_EQ(amendment_progress::lineColour(t.n, t.state), QString::fromUtf8(t.line));
    }
    // The list arrives as JSON text inside a string. Broken text, an object in place of an array
    // and a missing key all give an empty result, not an exception.
    EXPECT_TRUE(amendment_progress::editPoints(Json{{"list", "{不是 JSON"}}).empty());
    EXPECT_TRUE(amendment_progress::editPoints(Json{{"list", "{\"a\":1}"}}).empty());
    EXPECT_TRUE(amendment_progress::editPoints(Json::object()).empty());
    // An entry without details still counts as a point.
    EXPECT_EQ(amendment_progress::editPoints(Json{{"list", "[{\"details\":[]},{}]"}}).size(), 2u);
    const Json chapter{{"name", "第一章"}, {"suggestion", "建议"}, {"answer", "正文"}};
    // The step picks the field: 2 reads the suggestion, 3 the answer.
    EXPECT_EQ(amendment_progress::chapterText(2, chapter), "建议");
    EXPECT_EQ(amendment_progress::chapterText(3, chapter), "正文");
    EXPECT_EQ(amendment_progress::chapterText(1, Json{{"name", "x"}}), "");
}

TEST(AmendmentHistory, RunLinesNumberTheTextsWithoutLineBreaks)
{
    const Json run{{"inputs", Json::array({"第一条", "第二\n条"})}, {"create_time", "2025-02-21 15:30:00"}};
    // Numbering starts at 1, and the line break is removed without a space in its place.
    EXPECT_EQ(AmendmentHistoryView::inputLines(run), (QStringList{"修改意见1： 第一条", "修改意见2： 第二条"}));
    // Inputs that are not an array give no lines.
    EXPECT_TRUE(AmendmentHistoryView::inputLines(Json{{"inputs", "x"}}).isEmpty());
}

TEST(CodeTiles, TagsAndTheCodeMapOfUntaggedCode)
{
    // The tag shown on the tile stops at the hyphen, whereas the type in the code map below keeps
    // the full tag.
    EXPECT_EQ(code_card::tagOf(QStringLiteral("abc-def")), "abc");
    EXPECT_EQ(code_card::tagOf({}), "无语言类型");
    const Json untagged = code_card::codeMap({}, QStringLiteral("x = 1"));
    // Untagged code carries JSON nulls here, not the placeholder text that the tile shows.
    EXPECT_TRUE(untagged["title"].is_null());
    EXPECT_TRUE(untagged["type"].is_null());
    EXPECT_EQ(code_card::codeMap(QStringLiteral("abc-def"), QStringLiteral("y"))["type"], "language-abc-def");
}
