// The task page's add and delay sheets and its detail dialog against the stand-in server: marks,
// requests, one request per busy submit, emptied forms after a dismissal, and deleting from the
// detail dialog.
#include "components/date_dialog/date_dialog.h"
#include "components/slide_row/slide_row.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_control_page.h"
#include "pages/task_control/task_detail_dialog.h"
#include "pages/task_control/task_form_items.h"
#include "pages/task_control/task_sheets.h"
#include "tasks_fixture.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The tests count the requests on these paths as well as reading their bodies, so a double submit
// or an unwanted one shows.
const QString kAdd = QStringLiteral("/im-p/api/v1/task/add");
const QString kDelay = QStringLiteral("/im-p/api/v1/task/delay");

} // namespace

class TaskFormsTest : public TasksTest {
protected:
    // Every test starts on the page with its seven tasks loaded; the counts of 8 and 6 further
    // down build on that. SetUp returns void, so ASSERT works here, and when it fails gtest does
    // not run the test's body.
    void SetUp() override
    {
        TasksTest::SetUp();
        page = open<TaskControlPage>(QStringLiteral("/task_control"),
            {{"project_id", "3106"}, {"user_id", "10002"}, {"user_name", "周航"}, {"type", ""}});
        controller = page->controller();
        ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 7; }));
    }

    // Finds the task in the controller's data and takes the row at the same index, so rows and
    // tasks must stand in the same order. value() gives null where there is no such row yet, while
    // at() would go out of range.
    SlideRow* rowOf(const char* name)
    {
        for (int i = 0; i < controller->taskModal.data.size(); ++i)
            if (controller->taskModal.data[i].name == QString::fromUtf8(name))
                return page->rows().value(i);
        return nullptr;
    }

    TaskControlPage* page = nullptr;
    TaskControlController* controller = nullptr;
};

TEST_F(TaskFormsTest, AnEmptyAddSheetMarksItsFieldsAndAValidOneAddsOnce)
{
    page->addButton()->click();
    auto* sheet = shown<AddTaskSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->endItem()->shownText(), QStringLiteral("请选择结速时间"));
    sheet->submitButton()->click();
    // Read without a wait: the form is checked within the click. The description may stay empty,
    // which is why it alone is not marked.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请填写完整信息"));
    EXPECT_TRUE(sheet->nameItem()->isMarked());
    EXPECT_FALSE(sheet->descriptionItem()->isMarked());
    EXPECT_TRUE(sheet->startItem()->isMarked());
    EXPECT_TRUE(sheet->endItem()->isMarked());

    // Typing clears the name's mark, shown with the next rebuild; a picked day clears its own.
    typeText(sheet->nameItem()->input(), QStringLiteral("编写验收报告"));
    EXPECT_FALSE(controller->formData.name_is_gl);
    EXPECT_TRUE(sheet->nameItem()->isMarked());
    typeText(sheet->descriptionItem()->input(), QStringLiteral("汇总测试结果"));
    sheet->startItem()->pick();
    auto* calendar = shown<DateDialog>();
    ASSERT_TRUE(calendar);
    // Selecting a day in the calendar does not hand it over; the click on "确定" does, and the sheet
    // then shows it as year, month and day.
    calendar->calendar()->setSelectedDate(QDate(2025, 5, 6));
    buttonWithText(calendar, QStringLiteral("确定"))->click();
    EXPECT_TRUE(waitUntil([&] { return sheet->startItem()->shownText() == QStringLiteral("2025-05-06"); }));
    EXPECT_FALSE(sheet->startItem()->isMarked());
    EXPECT_FALSE(sheet->nameItem()->isMarked());
    controller->setEndTime(QStringLiteral("2025-05-01")); // before the start: sent as it is
    EXPECT_FALSE(sheet->endItem()->isMarked());

    sheet->submitButton()->click();
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    // Calls the controller directly, past the disabled button, so the controller itself has to
    // turn away a second submit while the first one runs.
    controller->submitForm();
    ASSERT_TRUE(received(kAdd, 1));
    EXPECT_TRUE(noticed(QStringLiteral("添加成功")));
    // Counted after the success notice, so that a second request would have had time to arrive.
    EXPECT_EQ(server.requestsTo(kAdd).size(), 1);
    EXPECT_EQ(server.requestsTo(kAdd).first().json(),
        (Json{{"name", "编写验收报告"}, {"description", "汇总测试结果"}, {"start_time", "2025-05-06"},
            {"end_time", "2025-05-01"}, {"project_id", "3106"}, {"user_id", "10002"}}));
    // The sheet has closed and the reloaded list holds 7 + 1 tasks.
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_control") && page->rows().size() == 8; }));
    EXPECT_EQ(controller->formData, FormDataModel{});
}

TEST_F(TaskFormsTest, ADismissedSheetOpensEmptyAgain)
{
    page->addButton()->click();
    auto* sheet = shown<AddTaskSheet>();
    ASSERT_TRUE(sheet);
    typeText(sheet->nameItem()->input(), QStringLiteral("草稿"));
    sheet->submitButton()->click(); // marks the dates
    Router::instance().backAction();
    // Leaving the sheet, not a successful submit, has to empty the form here, both the typed name
    // and the marks. The reset may come a little after the sheet closes, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return controller->formData == FormDataModel{}; }));
    EXPECT_EQ(topRoute(), QStringLiteral("/task_control"));
    page->addButton()->click();
    sheet = shown<AddTaskSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->nameItem()->value().isEmpty());
    EXPECT_FALSE(sheet->startItem()->isMarked());
    EXPECT_TRUE(server.requestsTo(kAdd).isEmpty());
}

TEST_F(TaskFormsTest, TheDelaySheetMarksWithoutAToastThenDelays)
{
    const QString id = controller->taskModal.data.first().id;
    // "延期" is the first action of this row, which also belongs to the first task, the one whose id
    // was just read.
    rowOf("接入园区电表数据")->actionButtons().first()->click();
    auto* sheet = shown<DelayTaskSheet>();
    ASSERT_TRUE(sheet);
    // Clears a notice that might still be up, so that the check below speaks for this submit
    // alone.
    Overlay::instance().dismiss();
    sheet->submitButton()->click();
    EXPECT_TRUE(sheet->dateItem()->isMarked());
    EXPECT_TRUE(sheet->reasonItem()->isMarked());
    EXPECT_FALSE(Overlay::instance().isShowing());

    // The reason is typed into an editor of several lines, so its input is cast to that type
    // before the text is set.
    auto* reason = qobject_cast<QPlainTextEdit*>(sheet->reasonItem()->input());
    ASSERT_TRUE(reason);
    reason->setPlainText(QStringLiteral("供应商延迟到货\n需等待两周"));
    // Here the mark goes as soon as the text changes, unlike the name in the add sheet, whose mark
    // waits for a rebuild.
    EXPECT_FALSE(sheet->reasonItem()->isMarked());
    controller->setDelayDate(QStringLiteral("2025-05-15"));
    EXPECT_FALSE(sheet->dateItem()->isMarked());
    sheet->submitButton()->click();
    ASSERT_TRUE(received(kDelay, 1));
    // The line break in the reason reaches the server unchanged.
    EXPECT_EQ(server.requestsTo(kDelay).first().json(),
        (Json{
            {"id", id.toStdString()}, {"new_due_date", "2025-05-15"}, {"delay_reason", "供应商延迟到货\n需等待两周"}}));
    EXPECT_TRUE(noticed(QStringLiteral("延期成功")));
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_control"); }));
    EXPECT_EQ(controller->delayFormData, FormDataDelayModel{});
    // The new date has to come back with the reloaded list. The list may be empty for a moment, so
    // this is checked before first() is used.
    EXPECT_TRUE(waitUntil([&] {
        const auto& tasks = controller->taskModal.data;
        return !tasks.isEmpty() && tasks.first().endTime == QStringLiteral("2025-05-15");
    }));
}

TEST_F(TaskFormsTest, TheDetailDialogShowsTheTaskAndDeletesOnlyARefusedOne)
{
    // The click goes to the card inside the row, since that is what opens the dialog.
    QTest::mouseClick(rowOf("电表选型对比")->findChild<QWidget*>(QStringLiteral("taskCard")), Qt::LeftButton);
    auto* detail = shown<TaskDetailDialog>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->values(),
        (QStringList{"电表选型对比", "对比三家厂商的精度、接口与价格", "2025-03-10", "2025-03-20", "已完成"}));
    // The row of a finished task does offer "删除", but its detail dialog has no such button, so
    // deleteButton() is null.
    EXPECT_FALSE(detail->deleteButton());
    detail->closeButton()->click();
    // The first dialog has to be gone before the second one opens, or the later search could find
    // the old one.
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_control"); }));

    // This task's review failed ("审核失败"), the status for which the dialog does offer deletion.
    QTest::mouseClick(rowOf("告警短信模板")->findChild<QWidget*>(QStringLiteral("taskCard")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return topRoute() == TaskControlController::kDetailDialogName; }));
    detail = shown<TaskDetailDialog>();
    ASSERT_TRUE(detail && detail->deleteButton());
    detail->deleteButton()->click();
    QPushButton* confirm = confirmButton(true);
    ASSERT_TRUE(confirm);
    confirm->click();
    EXPECT_TRUE(noticed(QStringLiteral("删除成功")));
    // By the time the notice shows, the confirmation and the detail dialog must both be closed;
    // this is checked without a wait, while the shorter list may still take a moment.
    EXPECT_EQ(topRoute(), QStringLiteral("/task_control"));
    EXPECT_TRUE(waitUntil([&] { return page->rows().size() == 6; }));
}
