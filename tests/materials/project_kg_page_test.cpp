// The full-page library: "/project_set" opens it with the project, it asks for 200 records, a
// swipe's "删除" sends the id and the grant, and without a project it stays empty and sends nothing.
#include "materials_fixture.h"

#include "components/slide_row/slide_row.h"
#include "pages/project_info/project_kg/project_kg_controller.h"
#include "pages/project_info/project_kg/project_kg_page.h"
#include "pages/project_info/project_set/project_set_page.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"
#include "pages/project_list/back_title_bar.h"

#include "requests_sent.h"

namespace {

// Follows a user from the project settings into the library page, deletes a record through a row's
// swipe action and goes back step by step to the base route. Pages are reached through the router,
// so each is fetched from it or the window after navigating. The second test opens the library
// route without a project and checks that no request leaves and that the add button and the list
// stay hidden.
const QString kFullPageLibraryPath = QStringLiteral("/im-p/api/v1/project/kg");

} // namespace

TEST_F(MaterialsTest, SettingsOpenTheLibraryWhoseSwipeDeletesById)
{
    open<ProjectSetPage>(QStringLiteral("/project_set"), {{"project_id", "3106"}});
    window.findChild<QPushButton*>(QStringLiteral("projectSetItem"))->click();
    // The cast gives null if the click led to any other page, which the next check reports.
    auto* page = qobject_cast<ProjectKgPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->controller().materialList.size() == 4; }));
    EXPECT_EQ(server.requestsTo(kFullPageLibraryPath).first().query.queryItemValue(QStringLiteral("size")),
        QStringLiteral("200"));
    // The rows are built after the records arrive, so they are awaited separately.
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<SlideRow*>().size() == 4; }));

    SlideRow* row = page->findChildren<SlideRow*>().first();
    // Opened from code instead of by a drag; the row must then offer a single action.
    row->open();
    ASSERT_EQ(row->actionButtons().size(), 1);
    EXPECT_EQ(row->actionButtons().first()->text(), QStringLiteral("删除"));
    row->actionButtons().first()->click();
    confirmButton(true)->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller().materialList.size() == 3; }));
    // No grant has been stored in this test, so an empty "kg_uuid" is sent; the field is not left
    // out.
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/project/kg/del")).first(), (Json{{"id", "7001"}, {"kg_uuid", ""}}));

    page->findChild<BackTitleBar*>()->backButton()->click();
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/project_set"));
    // The current page is asked for again, because after the first step back it is the settings
    // page.
    Router::instance().currentPage()->findChild<BackTitleBar*>()->backButton()->click();
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/base"));
}

TEST_F(MaterialsTest, WithoutAProjectTheLibraryPageIsEmptyAndSilent)
{
    auto* page = open<ProjectKgPage>(QStringLiteral("/project_kg"));
    // Runs whatever the page may have queued on opening, so a late load would be caught by the two
    // checks below.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(kFullPageLibraryPath).isEmpty());
    EXPECT_FALSE(page->addButton()->isVisible());
    EXPECT_FALSE(page->materialList()->isVisible());
}
