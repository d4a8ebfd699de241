// The start-point page on the demo server: the form loaded by mode, the models offered and where a
// choice goes, the template list with its paging, use and delete, and "重置".
#include "materials_fixture.h"

#include "components/chat/composer_box.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_md_page.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "services/file_write_api.h"

#include "in_sight.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {

// Opens the start-point page through its host dialog and checks what the page's controller loads,
// keeps and passes on. The arguments of openPage choose the mode: neither a session nor a report
// means a new session, otherwise the given one's record fills the form. The controller is in the
// registry only while its dialog is open, so tests that open the page again depend on the earlier
// one being gone. Template tests work on the same controller, whose rows, selection and paging
// flags change as pages arrive.
const QString kTemplatesPath = QStringLiteral("/im-p/api/v1/project/p/model/list");

class StartPointTest : public MaterialsTest {
protected:
    // The page in its host dialog, once its models have arrived.
    StartPointMdPage* openPage(const QString& session = {}, const QString& report = {})
    {
        start_point_dialog::open(QStringLiteral("3106"), session, report, QStringLiteral("host-model"));
        StartPointMdPage* page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            // After an earlier dialog was closed, its page may still be a child of the window.
            // Only the page whose controller is the registered one is the new one.
            auto* registered = Registry::instance().find<StartPointController>();
            for (auto* shown : window.findChildren<StartPointMdPage*>())
                if (&shown->controller() == registered)
                    page = shown;
            return page != nullptr;
        }));
        // The two models arrive later than the page itself, and the tests read models and
        // currentModel straight after this.
        EXPECT_TRUE(waitUntil([&] { return page->controller().models.size() == 2; }));
        return page;
    }

    // The analysis is taken as Json, not as text, so that a test can pass a value of the wrong
    // type, such as 5.
    static Json record(const char* target, const Json& analysis, const Json& bg)
    {
        return Json{{"target", target}, {"analysis", analysis}, {"bg", bg}};
    }
};

} // namespace

TEST_F(StartPointTest, EachModeFillsTheFormFromItsRecordInOrder)
{
    // The item is stored with loading set to true; the form must take it over with false, as
    // checked below.
    const Json item{{"title", "新背景信息"}, {"files", Json::array()}, {"remark", "备注"}, {"loading", true}};
    // New-session mode: the session list's pending record.
    auto* list = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", ""}});
    // Set before the page opens, since that is when the form takes over the pending record.
    list->controller().projectPModel = record("目标一", "框架一", Json::array({item}));
    StartPointMdPage* page = openPage();
    EXPECT_EQ(page->targetField()->toPlainText(), QStringLiteral("目标一"));
    EXPECT_EQ(page->frameField()->toPlainText(), QStringLiteral("框架一"));
    ASSERT_EQ(page->controller().bg().size(), 1);
    EXPECT_EQ(page->controller().bg().item(0)["loading"], false);
    // openPage hands over "host-model" as the host's choice, so this value shows that it was not
    // simply kept.
    EXPECT_EQ(page->controller().currentModel, QStringLiteral("deepseek-r1")); // the general model wins
    Router::instance().back();

    // Session mode: a record whose frame is no text stops after the target.
    server.answer("GET", "/im-p/api/v1/project/p/info",
        devserver::Reply::envelope(
            Json{{"id", "9002"}, {"project_p_model", record("目标二", 5, Json::array({item}))}}));
    page = openPage(QStringLiteral("9002"));
    ASSERT_TRUE(waitUntil([&] { return page->controller().target == QStringLiteral("目标二"); }));
    // The fields are filled in the order target, analysis, background. The target is taken, the
    // number 5 ends the filling, and the background stays empty although the record holds one
    // item.
    EXPECT_TRUE(page->controller().analysis.isEmpty());
    EXPECT_EQ(page->controller().bg().size(), 0);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/info"))
                  .last()
                  .query.queryItemValue(QStringLiteral("project_p_id")),
        QStringLiteral("9002"));
    Router::instance().back();

    // Report mode: the report's stored start point comes with its outline.
    ASSERT_TRUE(testing_support::await(
        FileWriteAPI::updateReportModel({{"id", "501"}, {"report_model", record("目标三", "框架三", Json::array())}})));
    // An empty session together with a report id selects report mode.
    page = openPage({}, QStringLiteral("501"));
    ASSERT_TRUE(waitUntil([&] { return page->targetField()->toPlainText() == QStringLiteral("目标三"); }))
        << page->targetField()->toPlainText().toStdString();
    EXPECT_EQ(page->controller().analysis, QStringLiteral("框架三"));
    Router::instance().back();
    EXPECT_FALSE(Registry::instance().isRegistered<StartPointController>()); // left with its dialog
}

TEST_F(StartPointTest, ModelsAreOfferedByFlagAndAChoiceGoesToTheSessionList)
{
    auto* list = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", ""}});
    ASSERT_TRUE(waitUntil([&] { return !list->controller().modelList.isEmpty(); }));
    StartPointMdPage* page = openPage();
    StartPointController& controller = page->controller();
    ASSERT_EQ(controller.models.size(), 2);
    EXPECT_EQ(controller.models[0].label, QStringLiteral("通用"));
    EXPECT_EQ(controller.models[1].label, QStringLiteral("写作增强"));
    EXPECT_TRUE(waitUntil([&] {
        return page->findChild<QPushButton*>(QStringLiteral("modelChip"))->text().startsWith(QStringLiteral("通用"));
    }));
    // The choice is written to the session list's source, and the chip shows the label of the
    // matching model, not its id.
    controller.modelChange(QStringLiteral("qwen-max"));
    EXPECT_EQ(list->controller().source.model, QStringLiteral("qwen-max"));
    EXPECT_TRUE(
        page->findChild<QPushButton*>(QStringLiteral("modelChip"))->text().startsWith(QStringLiteral("写作增强")));
    // An id that matches no model turns the chip to the prompt text, but currentModel still keeps
    // it, as the last check shows.
    controller.modelChange(QStringLiteral("unknown"));
    EXPECT_TRUE(
        page->findChild<QPushButton*>(QStringLiteral("modelChip"))->text().startsWith(QStringLiteral("选择模型")));

    // The target and the background item make the form count as written. The thinking text is set
    // to show that a reset leaves it alone.
    controller.thinking = QStringLiteral("想法");
    controller.target = QStringLiteral("目标");
    controller.bg().addBgItem();
    // Over a written form "重置" asks first: 取消 keeps what was written.
    auto* reset = page->findChild<QPushButton*>(QStringLiteral("resetButton"));
    reset->click();
    confirmButton(false)->click();
    // Waits until the question has gone, so that the next confirmButton call cannot pick up the
    // old dialog's button.
    ASSERT_TRUE(waitUntil([&] { return confirmGone(); }));
    EXPECT_EQ(controller.target, QStringLiteral("目标"));
    EXPECT_EQ(controller.bg().size(), 1);
    reset->click();
    confirmButton(true)->click();
    // Once the reset is confirmed, the target and background are emptied, while the thinking text
    // and the chosen model stay.
    ASSERT_TRUE(waitUntil([&] { return controller.target.isEmpty(); }));
    EXPECT_EQ(controller.bg().size(), 0);
    EXPECT_EQ(controller.thinking, QStringLiteral("想法"));
    EXPECT_EQ(controller.currentModel, QStringLiteral("unknown"));
}

TEST_F(StartPointTest, TemplatesPageOneAtATimeUntilAShortPageAndKeepTheSelection)
{
    StartPointMdPage* page = openPage();
    StartPointController& controller = page->controller();
    page->openTemplateList();
    ASSERT_TRUE(waitUntil([&] { return controller.modelRows.size() == 10; }));
    // Nothing is selected yet, so using a template only brings up the prompt to choose one.
    controller.useCurModel();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请选择模版"));
    // Index 2 is the template with id 3, the one used and then deleted further down.
    controller.selectModel(controller.modelRows[2]);

    // Two calls in a row: the first starts page 2 and the second must be ignored. Otherwise the
    // count of three requests below would not hold.
    controller.nextModelPage();
    controller.nextModelPage(); // dropped: a page is loading
    ASSERT_TRUE(waitUntil([&] { return controller.modelRows.size() == 20; }));
    controller.nextModelPage();
    // The third page brings 3 rows, fewer than the 10 asked for, and that short page sets
    // listEnded: 10 + 10 + 3 = 23.
    ASSERT_TRUE(waitUntil([&] { return controller.modelRows.size() == 23; }));
    EXPECT_TRUE(controller.listEnded);
    controller.nextModelPage(); // nothing more to ask: no load starts
    EXPECT_FALSE(controller.listLoading);
    const auto requests = server.requestsTo(kTemplatesPath);
    // One request for each of pages 1 to 3, so neither the dropped call nor the call after the end
    // reached the server.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].query.queryItemValue(QStringLiteral("page")), QStringLiteral("3"));
    EXPECT_EQ(requests[2].query.queryItemValue(QStringLiteral("size")), QStringLiteral("10"));
    // Rows added by later pages must leave the earlier selection as it was.
    EXPECT_EQ(controller.selectedModel, controller.modelRows[2]);

    // "选择" over a written form asks first: 取消 keeps the form and the list.
    controller.target = QStringLiteral("目标");
    // The button may be destroyed together with the list dialog after the choice. QPointer then
    // turns null, and the wait below accepts either a destroyed or a hidden button.
    QPointer<QPushButton> choose = window.findChild<QPushButton*>(QStringLiteral("useTemplate"));
    ASSERT_TRUE(choose);
    choose->click();
    confirmButton(false)->click();
    ASSERT_TRUE(waitUntil([&] { return confirmGone(); }));
    EXPECT_EQ(controller.target, QStringLiteral("目标"));
    EXPECT_TRUE(choose->isVisible());
    choose->click();
    confirmButton(true)->click();
    ASSERT_TRUE(waitUntil([&] { return !choose || !choose->isVisible(); }));
    // Using the template replaces the written target and brings its name and its single background
    // item along.
    EXPECT_EQ(controller.templateName, QStringLiteral("能耗分析模板3"));
    EXPECT_EQ(controller.target.left(3), QStringLiteral("现状："));
    ASSERT_EQ(controller.bg().size(), 1);
    EXPECT_EQ(page->controller().bg().item(0)["remark"], "园区现有 12 栋楼宇");

    // Deleting the selected row clears the selection.
    controller.delModel(QStringLiteral("3"));
    confirmButton(true)->click();
    // One row of 23 goes, leaving 22.
    ASSERT_TRUE(waitUntil([&] { return controller.modelRows.size() == 22; }));
    // The cleared selection is an object with an empty id, not null.
    EXPECT_EQ(controller.selectedModel, (Json{{"id", ""}}));
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/project/p/model/del")).first(), (Json{{"id", "3"}}));
}

TEST_F(StartPointTest, BothComposersOpenThePageInTheirMode)
{
    auto* list = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", ""}});
    // The composer's signal is emitted directly, in place of a click on its button.
    emit list->composer()->personalModuleRequested();
    StartPointMdPage* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = window.findChild<StartPointMdPage*>()) != nullptr; }));
    // Opened from the session list there is no session, so the id stays empty, while the project
    // comes from the route.
    EXPECT_TRUE(page->controller().sessionId.isEmpty());
    EXPECT_EQ(page->controller().projectId, QStringLiteral("3106"));
    Router::instance().back();
    // The old controller must be out of the registry first; otherwise the wait for the workspace's
    // controller would be met at once by this one.
    ASSERT_TRUE(waitUntil([] { return !Registry::instance().isRegistered<StartPointController>(); }));

    auto* workspace = open<ProjectManagerPage>(
        QStringLiteral("/project_manager"), {{"project_id", "3106"}, {"session_id", "9002"}, {"type", ""}});
    // The workspace has to be started before its composer asks for the page.
    ASSERT_TRUE(waitUntil([&] { return workspace->controller().isStarted(); }));
    emit workspace->composer()->personalModuleRequested();
    ASSERT_TRUE(waitUntil([] { return Registry::instance().isRegistered<StartPointController>(); }));
    // The session id comes from the workspace's route, which puts the page in session mode.
    EXPECT_EQ(Registry::instance().find<StartPointController>()->sessionId, QStringLiteral("9002"));
}

// In a window narrower than their design's size, the start-point dialogs narrow to the window: the
// page's frame and the template list's lie whole in it, their titles and template names uncut.
TEST_F(StartPointTest, ItsDialogsFitANarrowWindow)
{
    // Narrowed before anything opens, so the dialogs are laid out for this width from the start.
    window.resize(420, 700);
    StartPointMdPage* page = openPage();
    page->openTemplateList();
    ASSERT_TRUE(waitUntil([&] { return page->controller().modelRows.size() == 10; }));
    // The name widgets appear after the rows' data, and all ten are needed for the check at the
    // end.
    ASSERT_TRUE(waitUntil([&] { return window.findChildren<QWidget*>(QStringLiteral("templateName")).size() == 10; }));
    // Positions and sizes are measured next, so pending layout work has to finish first.
    testing_support::settleLayouts();
    const QList<QWidget*> frames = window.findChildren<QWidget*>(QStringLiteral("startPointDialogFrame"));
    // The page's dialog and the template list's dialog share this object name and are open at the
    // same time, hence two frames.
    ASSERT_EQ(frames.size(), 2);
    for (const QWidget* frame : frames)
        EXPECT_TRUE(testing_support::wholeInSight(frame, &window))
            << testing_support::describeIn(frame, &window).toStdString();
    for (const QWidget* text : window.findChildren<QWidget*>(QStringLiteral("templateName")))
        EXPECT_TRUE(testing_support::wholeAcross(text, &window))
            << testing_support::describeIn(text, &window).toStdString();
}
