// The project atlas (periods, shares, taps and the sliding panel) and the follow-up page (the
// progress floor, what is sent, who may add) against the demo server.
#include "pages_fixture.h"

#include "pages/project_atlas/atlas_chart.h"
#include "pages/project_atlas/atlas_panel.h"
#include "pages/project_atlas/project_atlas_controller.h"
#include "pages/project_atlas/project_atlas_page.h"
#include "pages/project_follow/project_follow_controller.h"
#include "pages/project_follow/project_follow_page.h"

#include "requests_sent.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

// The rule tests call controllers and helper functions directly, without a server. The fixture
// tests open a page by its route, take the controller from the registry and compare widgets,
// controller state and recorded requests. Replies arrive later, so a test waits for their effect
// before it reads lists or labels. A canned answer has to be set before the page opens or reloads,
// because that is when the data is fetched.
TEST(AtlasRules, TapsRowTimesAndOffsets)
{
    ProjectAtlasController atlas;
    // Half of 1000 is 500, so 499.9 is the near miss that pins a strict comparison.
    atlas.recordTap(499.9, 1000);
    EXPECT_TRUE(atlas.tappedLeft);
    atlas.recordTap(500, 1000);
    EXPECT_FALSE(atlas.tappedLeft) << "the centre line counts as the right half";
    // Both values fit 300 * (index + 1): row 0 waits one step, row 4 waits five.
    EXPECT_EQ(atlas_panel::rowDelayMs(0), 300);
    EXPECT_EQ(atlas_panel::rowDelayMs(4), 1500);
    const struct {
        double t;
        double offset;
    } offsets[] = {{0, 100}, {0.2, 100}, {0.6, 50}, {1, 0}};
    // The offset holds at 100 until t = 0.2, then falls evenly to 0 at t = 1. At 0.6 half of the
    // remaining 0.8 has passed, which gives 50.
    for (const auto& o : offsets) {
        EXPECT_DOUBLE_EQ(atlas_panel::rowOffset(o.t, false), o.offset) << o.t;
        EXPECT_DOUBLE_EQ(atlas_panel::rowOffset(o.t, true), -o.offset) << o.t;
    }
}

TEST(FollowRules, LabelsAndSentProgress)
{
    // The label cuts the fraction off instead of rounding, or 37.5 would read 38%.
    EXPECT_EQ(followProgressLabel(37.5), "37%");
    EXPECT_EQ(followProgressLabel(40), "40%");
    // The sent text keeps one decimal even for whole numbers, so it can't be swapped with the
    // label's text.
    EXPECT_EQ(followProgressText(35), "35.0");
    EXPECT_EQ(followProgressText(37.5), "37.5");
    EXPECT_EQ(followProgressText(0), "0.0");
}

using AtlasFollowTest = PagesTest;

TEST_F(AtlasFollowTest, ThePeriodReloadsAndNamesTheProgressTile)
{
    auto* page = open<ProjectAtlasPage>(QStringLiteral("/project_atlas"));
    auto* atlas = Registry::instance().find<ProjectAtlasController>();
    const QString path = QStringLiteral("/im-p/api/v1/statistics/project");
    // Waiting for the number also guards first() below, which needs a recorded request.
    ASSERT_TRUE(waitUntil([&] { return page->tileNumbers()[0]->text() == "5"; }));
    EXPECT_EQ(server.requestsTo(path).first().query.queryItemValue("day"), "7");
    EXPECT_EQ(page->tileNames()[1]->text(), "本周进展");

    atlas->onSelectedPeriod(QStringLiteral("365"));
    EXPECT_EQ(page->periodChip()->text(), "本年度 ▾") << "the label shows at once";
    // The count of 2 includes the request made when the page opened.
    ASSERT_TRUE(received(path, 2));
    EXPECT_EQ(server.requestsTo(path).last().query.queryItemValue("day"), "365");
    ASSERT_TRUE(waitUntil([&] { return page->tileNames()[1]->text() == "本年度进展"; }));

    // A share of 0 or below is 0.0: no segment.
    server.answer("GET", path,
        devserver::Reply::envelope(Json{{"project_afoot", 2}, {"percentage_afoot", -5}, {"list_afoot", Json::array()},
            {"project_week", 1}, {"percentage_week", 0}, {"project_delay", 0}, {"percentage_delay", 100},
            {"project_error", "3"}, {"percentage_error", 50.5}}));
    // Awaiting init() means the new shares can be read straight away, without polling.
    await(atlas->init());
    EXPECT_EQ(atlas->categories[0].percentage, 0.0);
    EXPECT_EQ(atlas->categories[1].percentage, 0.0);
    EXPECT_EQ(atlas->categories[2].percentage, 100.0);
    // This count was sent as a string, the others as numbers; the tile has to take both.
    EXPECT_EQ(page->tileNumbers()[3]->text(), "3");
    // Shares of 0 keep their slices, so an index still names the same category in tiles and chart.
    ASSERT_EQ(page->chartSlices().size(), 4);
    // The shares here come to 150.5 in total and are not scaled down to 100.
    EXPECT_EQ(page->chartSlices()[3].value, 50.5);
    EXPECT_FALSE(page->chartSlices()[0].labelVisible) << "no segment, no label";
}

TEST_F(AtlasFollowTest, ASegmentOpensItsPanelRowByRow)
{
    auto* page = open<ProjectAtlasPage>(QStringLiteral("/project_atlas"));
    auto* atlas = Registry::instance().find<ProjectAtlasController>();
    ASSERT_TRUE(waitUntil([&] { return atlas->categories[0].list.size() == 5; }));
    // The tap is recorded before the segment opens, so the side is known when the panel appears:
    // 10 lies left of the centre at 600.
    atlas->recordTap(10, 1200);
    page->openSegment(0);
    AtlasPanel* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = window.findChild<AtlasPanel*>()) != nullptr; }));
    EXPECT_EQ(panel->rowCount(), 0) << "rows come one by one";
    // The fifth row is due after 1500 ms by rowDelayMs(4), so the longer limit leaves room for a
    // slow machine.
    ASSERT_TRUE(waitUntil([&] { return panel->rowCount() == 5; }, 5000));
    // After a tap in the left half the panel takes the right part of the window.
    EXPECT_GT(panel->card()->geometry().left(), panel->width() / 4);
    // QRect::right() is left + width - 1, so even a flush card ends one pixel short of the width;
    // the 10 allows for that and a small gap.
    EXPECT_GE(panel->card()->geometry().right(), panel->width() - 10);
}

TEST_F(AtlasFollowTest, TheProgressNeverGoesBelowTheLatestRecord)
{
    // The latest record comes first in the list, so the floor is 37.5 and not 10.
    server.answer("GET", "/im-p/api/v1/project_follow/list",
        devserver::Reply::envelope(Json::array({{{"create_time", "2025-04-08"}, {"progress", "37.5"}, {"desc", "b"}},
            {{"create_time", "2025-03-20"}, {"progress", "10"}, {"desc", "a"}}})));
    auto* page
        = open<ProjectFollowPage>(QStringLiteral("/project_follow"), {{"project_id", "3106"}, {"showEdit", true}});
    auto* follow = Registry::instance().find<ProjectFollowController>();
    ASSERT_TRUE(waitUntil([&] { return page->entries().size() == 2; }));
    EXPECT_FALSE(page->form()->isHidden());
    EXPECT_EQ(page->progressLabel()->text(), "37%");
    // The line joins neighbouring entries, so it is missing above the first and below the last.
    EXPECT_TRUE(page->entries()[0]->findChild<QWidget*>("lineAbove")->isHidden());
    EXPECT_FALSE(page->entries()[0]->findChild<QWidget*>("lineBelow")->isHidden());
    EXPECT_TRUE(page->entries()[1]->findChild<QWidget*>("lineBelow")->isHidden());

    // One slider step is 5 percent. The refused value falls back to the floor itself, which is not
    // a multiple of 5.
    page->slider()->setValue(7); // 35: below the floor
    EXPECT_EQ(follow->progress, 37.5);
    // An empty description sends nothing; spaces count as text.
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    // Queued work runs first, so that a request set off by the click would be seen by the two
    // checks below.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    const QString add = QStringLiteral("/im-p/api/v1/project_follow/create");
    EXPECT_TRUE(server.requestsTo(add).isEmpty());
    page->descField()->setText(QStringLiteral(" 进展 "));
    QTest::mouseClick(page->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(received(add, 1));
    // Comparing the raw body also pins the key order, the untrimmed description and progress as a
    // string.
    EXPECT_EQ(server.requestsTo(add).first().body, R"({"project_id":"3106","desc":" 进展 ","progress":"37.5"})");

    // 9 steps make 45, above the floor, so the value is taken as it is.
    page->slider()->setValue(9);
    EXPECT_EQ(follow->progress, 45.0);
    EXPECT_EQ(page->progressLabel()->text(), "45%");
    follow->desc = QStringLiteral("再推进");
    await(follow->addFollow());
    EXPECT_EQ(server.requestsTo(add).last().json().value("progress", ""), "45.0");
}

// "inf" and "nan" read as numbers would put the floor out of reach of the slider.
TEST_F(AtlasFollowTest, ALatestProgressThatIsNoFiniteNumberLeavesTheSliderFree)
{
    // The third text is no number in any reading; all three must end with a floor of 0.
    for (const char* text : {"inf", "nan", "约四成"}) {
        SCOPED_TRACE(text);
        server.answer("GET", "/im-p/api/v1/project_follow/list",
            devserver::Reply::envelope(
                Json::array({{{"create_time", "2025-04-08"}, {"progress", text}, {"desc", "b"}}})));
        auto* page
            = open<ProjectFollowPage>(QStringLiteral("/project_follow"), {{"project_id", "3106"}, {"showEdit", true}});
        auto* follow = Registry::instance().find<ProjectFollowController>();
        ASSERT_TRUE(waitUntil([&] { return page->entries().size() == 1; }));
        EXPECT_EQ(page->progressLabel()->text(), "0%");
        // 5 steps make 25, which holds only if the unreadable record left no floor above it.
        page->slider()->setValue(5);
        EXPECT_EQ(follow->progress, 25.0);
        // Leaving the page lets the next pass open it anew and load the next text.
        Router::instance().back();
    }
}

TEST_F(AtlasFollowTest, AViewerSeesTheTimeLineOnly)
{
    auto* page
        = open<ProjectFollowPage>(QStringLiteral("/project_follow"), {{"project_id", "3106"}, {"showEdit", false}});
    // Once the entries are in, the hidden form is the state of a loaded page, not of one still
    // waiting.
    ASSERT_TRUE(waitUntil([&] { return page->entries().size() == 2; }));
    EXPECT_TRUE(page->form()->isHidden());
}

} // namespace
