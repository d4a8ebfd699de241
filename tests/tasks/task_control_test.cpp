// The task page of one member against the stand-in server: the title bar, the rows with their
// status and swipe actions, the view-only mode, deleting, completing and paging.
#include "components/common/elided_label.h"
#include "components/slide_row/slide_row.h"
#include "pages/task_control/complete_task_dialog.h"
#include "pages/task_control/right_menu.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_control_page.h"
#include "services/task_api.h"
#include "tasks_fixture.h"

#include "in_sight.h"

#include <QPlainTextEdit>
#include <QSet>
#include <memory>

namespace {

// Requests are found by the path alone; their query is kept apart in request.query, where the
// tests read page and size. A route set for this path therefore answers for whichever page is
// asked for.
const QString kTaskList = QStringLiteral("/im-p/api/v1/task/list");

// The texts are converted from UTF-8 because the names are Chinese, which fromLatin1 would garble.
// An empty type gives the normal page, "look" the view-only one.
RouteArguments memberTasks(const char* project, const char* user, const char* name, const char* type = "")
{
    return {{QStringLiteral("project_id"), QString::fromUtf8(project)},
        {QStringLiteral("user_id"), QString::fromUtf8(user)}, {QStringLiteral("user_name"), QString::fromUtf8(name)},
        {QStringLiteral("type"), QString::fromUtf8(type)}};
}

// Keeps the order of the buttons. That order matters beyond the labels, since tests click an
// action by its position: at(1) for "完成", last() for "删除".
QStringList actionLabels(const SlideRow* row)
{
    QStringList labels;
    for (const QPushButton* button : row->actionButtons())
        labels << button->text();
    return labels;
}

// For an ElidedLabel this gives the whole text, not the shortened one on display, so comparisons
// do not depend on the window's width. If no label has that object name the result is empty, which
// shows up as a mismatch against the expected text.
QString rowText(SlideRow* row, const char* name)
{
    if (auto* elided = row->findChild<ElidedLabel*>(QString::fromLatin1(name)))
        return elided->text();
    if (auto* label = row->findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    return {};
}

} // namespace

class TaskControlTest : public TasksTest {
protected:
    // Waits for two things that come from separate requests, the task list and the member's line;
    // a test that looked after just one of them could meet a half-filled page. The row count must
    // match exactly. A timeout is reported without stopping the test, as ASSERT cannot be used in
    // a function that returns a value.
    TaskControlPage* openTasks(const RouteArguments& arguments, int rows)
    {
        auto* page = open<TaskControlPage>(QStringLiteral("/task_control"), arguments);
        controller = page->controller();
        EXPECT_TRUE(waitUntil([&] { return page->rows().size() == rows && !page->memberLine().isEmpty(); }));
        return page;
    }

    // Gives the first row with that name, or null when there is none, so the names in the test
    // data have to differ for the result to be the intended row.
    SlideRow* rowNamed(TaskControlPage* page, const char* name)
    {
        for (SlideRow* row : page->rows())
            if (rowText(row, "taskName") == QString::fromUtf8(name))
                return row;
        return nullptr;
    }

    // Set by openTasks(), or by the paging tests, which put a controller into the registry without
    // opening a page.
    TaskControlController* controller = nullptr;
};

TEST_F(TaskControlTest, RowsShowStatusDatesAndTheActionsTheirStatusAllows)
{
    TaskControlPage* page = openTasks(memberTasks("3106", "10002", "周航"), 7);
    EXPECT_EQ(page->memberLine(), QStringLiteral("星河智造科技有限公司产品研发部高级工程师"));
    EXPECT_FALSE(page->rightMenu()->isOpen());
    EXPECT_FALSE(page->rightMenu()->bubble()->isVisible());
    ASSERT_TRUE(page->addButton());
    // The query is compared decoded and in full, so the order of its parameters counts as well.
    // With a size of 999 the seven tasks fit on the first page.
    EXPECT_EQ(server.requestsTo(kTaskList).first().query.query(QUrl::FullyDecoded),
        QStringLiteral("project_id=3106&user_id=10002&page=1&size=999"));

    // The actions are listed in the order of the buttons. A finished task can no longer be
    // completed but still be delayed or deleted, and one under review ("审核中") offers nothing.
    struct Expected {
        const char* name;
        const char* status;
        QStringList actions;
    };
    const Expected expected[] = {
        {"接入园区电表数据", "进行中", {"延期", "完成", "删除"}},
        {"二期扩容方案", "未开始", {"延期", "完成", "删除"}},
        {"电表选型对比", "已完成", {"延期", "删除"}},
        {"数据接口联调", "审核中", {}},
        {"告警短信模板", "审核失败", {"延期", "完成", "删除"}},
        {"历史数据迁移", "异常", {"延期", "完成", "删除"}},
        {"现场巡检记录", "异常", {"延期", "完成", "删除"}},
    };
    for (const Expected& e : expected) {
        // The checks below fail at the same lines for whichever task is at fault; the trace adds
        // its name to the message.
        SCOPED_TRACE(e.name);
        SlideRow* row = rowNamed(page, e.name);
        ASSERT_TRUE(row);
        EXPECT_EQ(rowText(row, "taskStatus"), QString::fromUtf8(e.status));
        EXPECT_EQ(actionLabels(row), e.actions);
    }
    SlideRow* finished = rowNamed(page, "电表选型对比");
    // Texts are compared character by character: the start has an ASCII colon and the end a
    // full-width one. For a finished task the second date is labelled as its completion.
    EXPECT_EQ(rowText(finished, "taskStart"), QStringLiteral("开始时间:2025-03-10"));
    EXPECT_EQ(rowText(finished, "taskEnd"), QStringLiteral("完成时间：2025-03-20"));
    EXPECT_TRUE(finished->findChild<QLabel*>(QStringLiteral("taskStatus"))->styleSheet().contains("#15803d"));
    EXPECT_EQ(rowText(rowNamed(page, "二期扩容方案"), "taskDescription"), QStringLiteral("暂无描述"));
    EXPECT_TRUE(rowNamed(page, "历史数据迁移")
                    ->findChild<QLabel*>(QStringLiteral("taskStatus"))
                    ->styleSheet()
                    .contains("#737373"));
    // A list shorter than a page says nothing once there is no more.
    controller->onLoading();
    // Seven rows do not fill a page of 999, so the footer stays empty. After a full first page the
    // same situation gives "没有更多", as the paging test shows.
    EXPECT_EQ(page->list()->footerText(), QString());
}

// A row's name and description take its free room: cut, with an ellipsis, only where it is short.
TEST_F(TaskControlTest, RowTextsAreCutOnlyWhereTheRowIsShort)
{
    TaskControlPage* page = openTasks(memberTasks("3106", "10002", "周航"), 7);
    // From 1024 pixels on, no text may be cut. At 420 cutting is allowed but not required, and the
    // test checks just how it is done.
    for (const int width : {420, 1024, 1600}) {
        SCOPED_TRACE(width);
        page->window()->resize(width, 700);
        // A resize reaches the nested labels through their layouts, which may run later; measuring
        // before they have settled would use old widths.
        testing_support::settleLayouts();
        for (SlideRow* row : page->rows())
            for (const char* name : {"taskName", "taskDescription"}) {
                const auto* label = row->findChild<ElidedLabel*>(QString::fromLatin1(name));
                // The pixel width the whole text needs, printed beside the label's real width when
                // the check fails.
                const int whole = label->fontMetrics().horizontalAdvance(label->text());
                if (width >= 1024) {
                    EXPECT_EQ(label->shownText(), label->text()) << label->width() << " < " << whole;
                } else if (label->shownText() != label->text()) {
                    // U+2026 is the single ellipsis character; three separate dots would not
                    // match.
                    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
                }
            }
    }
}

TEST_F(TaskControlTest, ViewOnlyPageAndForeignProjectOfferNeitherChangesNorDeletion)
{
    TaskControlPage* look = openTasks(memberTasks("3106", "10002", "周航", "look"), 7);
    EXPECT_FALSE(look->addButton());
    // openTasks() has waited for seven rows, so this loop does have rows to check.
    for (SlideRow* row : look->rows())
        EXPECT_TRUE(row->actionButtons().isEmpty());
    // Leaves the view-only page first, so that the next one is not opened on top of it.
    Router::instance().back();

    // 王磊 owns project 3109: the demo user's own task there has no "删除".
    server.answer("GET", kTaskList,
        devserver::Reply::envelope(Json{{"data",
                                            Json::array({Json{{"id", "t9"}, {"name", "外部任务"}, {"status", 1},
                                                {"start_time", "2025-04-01 09:00:00"}}})},
            {"total", 1}}));
    TaskControlPage* foreign = openTasks(memberTasks("3109", "10001", "林晓"), 1);
    // The project's owner, 10004, is not the member 10001, and this is known only when the
    // project's data has come. A row can be drawn before that, so the owner is waited for first
    // and the buttons after it.
    EXPECT_TRUE(waitUntil([&] { return foreign->controller()->projectInfo.userId == QStringLiteral("10004"); }));
    EXPECT_TRUE(waitUntil([&] {
        // The row may be missing during a poll, and first() must not be called on an empty list;
        // the failure message below needs the same guard. A task that has not started normally has
        // three actions, here "删除" has to be gone.
        return !foreign->rows().isEmpty() && actionLabels(foreign->rows().first()) == QStringList{"延期", "完成"};
    })) << (foreign->rows().isEmpty() ? "no row" : actionLabels(foreign->rows().first()).join(u' ').toStdString());
}

TEST_F(TaskControlTest, AnEmptyListAndAMissingMemberLine)
{
    // The lookup of the member is refused with code 1 and no data. It is set before the page
    // opens, and the line then falls back to "--".
    server.answer("GET", "/app/sys/user/user_open_info", devserver::Reply::envelope(std::nullopt, 1, "用户不存在"));
    // openTasks() with zero rows would not do: a page whose list has not come yet has zero rows
    // too. The test waits for the list request and then for the empty state instead.
    auto* page = open<TaskControlPage>(QStringLiteral("/task_control"), memberTasks("3106", "10005", "赵敏"));
    ASSERT_TRUE(received(kTaskList, 1));
    EXPECT_TRUE(waitUntil([&] { return page->showsEmptyState(); }));
    EXPECT_EQ(page->memberLine(), QStringLiteral("--"));
}

TEST_F(TaskControlTest, DeletingFromARowAsksThenReloadsAndTheServerRefusesAStranger)
{
    TaskControlPage* page = openTasks(memberTasks("3106", "10002", "周航"), 7);
    SlideRow* row = rowNamed(page, "历史数据迁移");
    // "删除" is the last of this task's three actions.
    row->actionButtons().last()->click();
    auto* dialog = shown<ConfirmDialog>();
    ASSERT_TRUE(dialog);
    // The confirm dialog is a general one, so its question is what tells that it is about deleting
    // a task. The text is searched among its labels without relying on their order.
    const QList<QLabel*> texts = dialog->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
        [](const QLabel* label) { return label->text() == QStringLiteral("确定删除该任务吗？"); }));
    dialog->confirmButton()->click();
    EXPECT_TRUE(noticed(QStringLiteral("删除成功")));
    // One of the seven tasks is gone from the reloaded list.
    EXPECT_TRUE(waitUntil([&] { return page->rows().size() == 6; }));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/task_control"));

    // A project the demo user does not own: the server keeps the task.
    Json body{{"name", "外部任务"}, {"description", ""}, {"start_time", "2025-04-01"}, {"end_time", "2025-04-02"},
        {"project_id", "3109"}, {"user_id", "10001"}};
    // Goes straight through the API, without a page whose missing button would stop the deletion
    // earlier. What is tested is the server's own refusal, and the id it gave the task is read
    // back from the list.
    ASSERT_TRUE(await(TaskAPI::add(body)));
    const TaskModal foreign = await(TaskAPI::list(Json{{"project_id", "3109"}, {"user_id", "10001"}}));
    ASSERT_EQ(foreign.data.size(), 1);
    EXPECT_EQ(foreign.data.first().status, 1); // a new task has not started: no "异常"
    // A refusal comes back as false, and its message is in the overlay by the time the call is
    // done, so the text is read without a wait.
    EXPECT_FALSE(await(TaskAPI::delete_(Json{{"id", foreign.data.first().id.toStdString()}})));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("只有项目主管可以删除任务"));
}

TEST_F(TaskControlTest, CompletingSendsTheTextCutAt250AndKeepsTheDialogOnARefusal)
{
    TaskControlPage* page = openTasks(memberTasks("3106", "10002", "周航"), 7);
    const QString completePath = QStringLiteral("/im-p/api/v1/task/complete");
    // The first completion is refused, the second one accepted.
    server.route("POST", completePath, [tries = std::make_shared<int>(0)](const devserver::RecordedRequest&) {
        // The counter sits behind a shared pointer because a lambda that is not mutable cannot
        // change its captured values, and copies of the handler have to share one count. The first
        // call counts 1 and is refused, the second counts 2 and is accepted.
        return ++*tries == 1 ? devserver::Reply::envelope(std::nullopt, 1, "任务已锁定")
                             : devserver::Reply::envelope(std::nullopt);
    });
    // Index 4 is the fifth task. The id is read before completing, since the list may change
    // afterwards, and is compared with the request at the end.
    const QString id = controller->taskModal.data.at(4).id; // 告警短信模板
    // The second of "延期", "完成", "删除".
    rowNamed(page, "告警短信模板")->actionButtons().at(1)->click();
    auto* dialog = shown<CompleteTaskDialog>();
    ASSERT_TRUE(dialog);
    dialog->editor()->setPlainText(QString(300, QChar(u'好')));
    EXPECT_EQ(dialog->editor()->toPlainText().size(), 250);
    // The text has 249 + 2 = 251 characters but 249 + 4 = 253 UTF-16 units. One whole emoji
    // survives, which leaves 250 characters in 251 units: the limit counts characters and does not
    // split a surrogate pair.
    dialog->editor()->setPlainText(QString(249, QChar(u'a')) + QStringLiteral("😀😀"));
    EXPECT_EQ(dialog->editor()->toPlainText(), QString(249, QChar(u'a')) + QStringLiteral("😀"));
    // An empty text is allowed; it is sent as "extra": "".
    dialog->editor()->clear();
    dialog->confirmButton()->click();
    // Checked before the reply can be handled: the button is off while the request runs, so a
    // second click cannot send it twice.
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    ASSERT_TRUE(received(completePath, 1));
    // After the refusal the button comes back and the dialog stays on top, ready for another try.
    EXPECT_TRUE(waitUntil([&] { return dialog->confirmButton()->isEnabled(); }));
    EXPECT_EQ(topRoute(), CompleteTaskDialog::kName);

    dialog->confirmButton()->click();
    ASSERT_TRUE(received(completePath, 2));
    EXPECT_EQ(server.requestsTo(completePath).last().json(), (Json{{"id", id.toStdString()}, {"extra", ""}}));
    EXPECT_TRUE(noticed(QStringLiteral("操作成功")));
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_control"); }));
}

// The controller alone: a page of 1001 rows would be slow to draw.
TEST_F(TaskControlTest, LaterPagesAreAppended)
{
    // 1001 rows: a first full page of 999, then two more.
    Json rows = Json::array();
    for (int i = 0; i < 1001; ++i)
        rows.push_back(Json{{"id", "p" + std::to_string(i)}, {"name", "任务" + std::to_string(i)}, {"status", 2}});
    server.route("GET", kTaskList, [rows](const devserver::RecordedRequest& request) {
        const long long page = devserver::demo::queryNumber(request, "page", 1);
        const long long size = devserver::demo::queryNumber(request, "size", 999);
        Json shown = Json::array();
        // Serves the asked page as a slice. Page 2 starts at (2 - 1) * 999 = 999 and yields rows
        // 999 and 1000; a page beyond the end yields an empty array.
        for (long long at = (page - 1) * size; at < (long long)rows.size() && (long long)shown.size() < size; ++at)
            shown.push_back(rows[size_t(at)]);
        return devserver::Reply::envelope(Json{{"data", shown}, {"total", rows.size()}});
    });
    // No load is called by the test: the controller has to fetch its first page by itself once it
    // is registered. The registry takes ownership, the test keeps a plain pointer.
    controller = Registry::instance().put(std::make_unique<TaskControlController>());
    ASSERT_TRUE(waitUntil([&] { return controller->taskModal.data.size() == 999; }));
    EXPECT_TRUE(controller->fullPage());
    await(controller->onLoading());
    EXPECT_EQ(controller->taskModal.data.size(), 1001);
    EXPECT_EQ(controller->taskModal.data.first().id, QStringLiteral("p0"));
    EXPECT_EQ(controller->taskModal.data.last().id, QStringLiteral("p1000"));
    // The second page was short, with 2 rows of 999, yet the state returns to Idle because it
    // brought rows. The next call brings none, and that is what sets NoMore.
    EXPECT_EQ(controller->loadState, LoadMoreState::Idle);
    EXPECT_EQ(server.requestsTo(kTaskList).last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    await(controller->onLoading());
    EXPECT_EQ(controller->loadState, LoadMoreState::NoMore);
    EXPECT_EQ(loadMoreText(controller->loadState, controller->fullPage()), QStringLiteral("没有更多"));
}

TEST_F(TaskControlTest, ATaskCreatedBeforeTheNextPageIsListedOnce)
{
    // Shared with the handler, so that the row inserted below is seen by the next request; a copy,
    // as in the test above, would keep the old list.
    auto rows = std::make_shared<Json>(Json::array());
    for (int i = 0; i < 1000; ++i)
        rows->push_back(Json{{"id", "p" + std::to_string(i)}, {"name", "任务" + std::to_string(i)}, {"status", 2}});
    server.route("GET", kTaskList, [rows](const devserver::RecordedRequest& request) {
        const long long page = devserver::demo::queryNumber(request, "page", 1);
        const long long size = devserver::demo::queryNumber(request, "size", 999);
        Json shown = Json::array();
        for (long long at = (page - 1) * size; at < (long long)rows->size() && (long long)shown.size() < size; ++at)
            shown.push_back((*rows)[size_t(at)]);
        return devserver::Reply::envelope(Json{{"data", shown}, {"total", rows->size()}});
    });
    controller = Registry::instance().put(std::make_unique<TaskControlController>());
    ASSERT_TRUE(waitUntil([&] { return controller->taskModal.data.size() == 999; }));
    // The newest task comes first: page 2 now starts with the last row of page 1.
    rows->insert(rows->begin(), Json{{"id", "new"}, {"name", "新任务"}, {"status", 1}});
    // The server's list is now "new", p0 to p999, so page 2 holds index 999, p998, and index 1000,
    // p999. p998 is already listed and must be skipped, which gives 999 + 1 = 1000 rows. The new
    // task is on page 1 and is not fetched by this call.
    await(controller->onLoading());
    QSet<QString> ids;
    for (const TaskDatum& task : controller->taskModal.data)
        ids.insert(task.id);
    // A set drops repeated ids, so equal sizes mean that no task is listed twice.
    EXPECT_EQ(ids.size(), controller->taskModal.data.size());
    EXPECT_EQ(controller->taskModal.data.size(), 1000);
    EXPECT_EQ(controller->taskModal.data.last().id, QStringLiteral("p999"));
}
